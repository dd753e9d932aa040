#pragma once
// The browser build's files, served from one folder: MIME types, precompressed
// variants (FILE.br, FILE.gz) for clients that take them, ETags and 304s, cache
// headers that let a service worker see a new version, and no path that leads
// outside the folder (.., encoded or not, hidden files, symlinks pointing out,
// NUL bytes).

#include "HttpServer.h"

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace rank {

class StaticFiles {
public:
    // False with a logged error when `dir` is no readable folder.
    bool Open(const std::string& dir);
    // GET and HEAD; 404 for anything outside the folder or missing, 400 for a
    // path that does not decode.
    HttpResponse Serve(const HttpRequest& req) const;
    const std::string& Root() const { return m_root; }

    static const char* MimeType(std::string_view name);
    // index.html and other pages, the service worker, the manifest: always asked
    // for again; everything else revalidated by its ETag.
    static bool AlwaysFresh(std::string_view name);

private:
    // The real path of root-relative `rel` when it is a regular file inside the root.
    bool Resolve(const std::string& rel, std::string& real, struct stat& st) const;
    std::string m_root; // real path, no trailing '/'
};

} // namespace rank
