/*
 * Answers GET and HEAD requests with files from one folder. Open fixes that folder as a canonical
 * path and must succeed before Serve, which builds every lookup on it. Serve decodes the request
 * path, rebuilds it segment by segment, and has Resolve turn the result into a real file inside
 * the folder. It then picks a precompressed sibling if the client accepts one, and derives the
 * ETag from the file chosen. Headers are added in an order that lets a 304 leave early, before any
 * file content is read.
 */
#include "StaticFiles.h"

#include "engine/base/Log.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace rank {

namespace {

// -1 marks a character that is no hex digit; DecodePath relies on the negative value to reject the
// escape.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A path's percent-decoding ('+' is itself here); false on a bad escape.
bool DecodePath(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // Two characters must follow the '%': for "%4" the size is 2, so 0 + 2 >= 2 fails it
        // before in[i + 2] is read past the end.
        if (i + 2 >= in.size()) return false;
        int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        // "%41" gives 4 * 16 + 1 = 65, 'A'. The output isn't scanned again, so "%2541" ends as the
        // text "%41".
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

bool EndsWith(std::string_view s, std::string_view tail) {
    // The size test comes first: with a shorter `s` the subtraction would wrap around and substr
    // would throw.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string_view BaseName(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Whether Accept-Encoding takes `coding` (a q of 0 refuses it; "*" stands for any).
bool Accepts(const std::string* header, std::string_view coding) {
    if (!header) return false;
    std::string_view v = *header;
    // -1 means not mentioned, 0 refused, 1 accepted. The two are kept apart so that a coding's own
    // entry outranks "*" wherever it stands in the list.
    int verdict = -1, star = -1;
    while (!v.empty()) {
        size_t comma = v.find(',');
        std::string_view item = v.substr(0, comma);
        v = comma == std::string_view::npos ? std::string_view() : v.substr(comma + 1);
        size_t semi = item.find(';');
        std::string_view name = item.substr(0, semi);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        // An entry without a q counts as accepted; with one, only whether it is above 0 matters,
        // so "gzip;q=0.1" is as good as "gzip".
        bool yes = true;
        if (semi != std::string_view::npos) {
            std::string_view q = item.substr(semi + 1);
            size_t at = q.find("q=");
            if (at != std::string_view::npos)
                yes = std::strtod(std::string(q.substr(at + 2)).c_str(), nullptr) > 0;
        }
        if (name.size() == coding.size() && strncasecmp(name.data(), coding.data(), coding.size()) == 0)
            verdict = yes;
        else if (name == "*")
            star = yes;
    }
    // With "br;q=0, *" brotli has verdict 0 and is refused although star is 1, while gzip, not
    // named, falls back to star and is accepted.
    return verdict >= 0 ? verdict == 1 : star == 1;
}

// A strong ETag from the file's size and time (and which variant it is).
std::string ETagOf(const struct stat& st, const char* variant) {
    // Two 64-bit numbers take at most 16 hex digits each, so with quotes, dash and a short variant
    // suffix the tag fits easily.
    char buf[96];
    std::snprintf(buf, sizeof buf, "\"%llx-%llx%s\"", static_cast<unsigned long long>(st.st_size),
                  static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ull +
                      static_cast<unsigned long long>(st.st_mtim.tv_nsec),
                  variant);
    return buf;
}

// If-None-Match: "*" or a list of tags, compared weakly.
bool MatchesTag(const std::string* header, const std::string& tag) {
    if (!header) return false;
    std::string_view v = *header;
    while (!v.empty()) {
        size_t comma = v.find(',');
        std::string_view item = v.substr(0, comma);
        v = comma == std::string_view::npos ? std::string_view() : v.substr(comma + 1);
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ')
            item.remove_suffix(1);
        // Dropping the weak mark lets a tag that a proxy weakened on the way still match the
        // strong one from ETagOf. Splitting at commas is fine because those tags contain none.
        if (item.substr(0, 2) == "W/") item.remove_prefix(2);
        if (item == "*" || item == tag) return true;
    }
    return false;
}

HttpResponse Plain(int status, const char* body) {
    HttpResponse r;
    r.status = status;
    r.body = body;
    return r;
}

} // namespace

const char* StaticFiles::MimeType(std::string_view name) {
    static const struct {
        const char* ext;
        const char* type;
    } kTypes[] = {
        {".wasm", "application/wasm"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".html", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".ogg", "audio/ogg"},
        {".mp3", "audio/mpeg"},
        {".wav", "audio/wav"},
        {".ttf", "font/ttf"},
        {".otf", "font/otf"},
        {".txt", "text/plain; charset=utf-8"},
    };
    // The comparison is case-sensitive and covers the whole ending, so "data.json" doesn't match
    // ".js", and "A.PNG" falls through to the generic type.
    for (const auto& t : kTypes)
        if (EndsWith(name, t.ext)) return t.type;
    return "application/octet-stream";
}

bool StaticFiles::AlwaysFresh(std::string_view name) {
    std::string_view base = BaseName(name);
    return EndsWith(base, ".html") || EndsWith(base, ".webmanifest") || base == "manifest.json" ||
           base == "sw.js" || base == "service-worker.js";
}

bool StaticFiles::Open(const std::string& dir) {
    char real[PATH_MAX];
    struct stat st {};
    if (!realpath(dir.c_str(), real) || stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) {
        eng::LogError("squadline-rank: --web %s is no folder: %s", dir.c_str(),
                      std::strerror(errno ? errno : ENOTDIR));
        return false;
    }
    m_root = real;
    // Resolve adds its own '/' after the root; a root of "/" itself must keep its only character.
    while (m_root.size() > 1 && m_root.back() == '/')
        m_root.pop_back();
    return true;
}

bool StaticFiles::Resolve(const std::string& rel, std::string& real, struct stat& st) const {
    std::string full = m_root + "/" + rel;
    char buf[PATH_MAX];
    if (!realpath(full.c_str(), buf)) return false;
    real = buf;
    // A symlink may lead anywhere: only what ends up inside the root is served.
    const std::string prefix = m_root == "/" ? "/" : m_root + "/";
    // The slash at the end of the prefix matters: with root "/srv/web", the file "/srv/web2/a"
    // would pass a bare comparison. For root "/" the prefix stays "/", as "//" would match
    // nothing.
    if (real.compare(0, prefix.size(), prefix) != 0) return false;
    // Folders fail here too, so "/docs" without its final slash is a 404 even when
    // "docs/index.html" exists.
    return stat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

HttpResponse StaticFiles::Serve(const HttpRequest& req) const {
    if (req.method != "GET" && req.method != "HEAD") {
        HttpResponse r = Plain(405, "files take GET and HEAD\n");
        r.headers.emplace_back("Allow", "GET, HEAD");
        return r;
    }
    std::string path;
    if (!DecodePath(req.Path(), path)) return Plain(400, "bad escape in the path\n");
    // A NUL would end the C string handed to realpath, which would then look up a shorter path
    // than the one checked here.
    if (path.find('\0') != std::string::npos) return Plain(400, "NUL in the path\n");
    // Segment by segment: no "..", no hidden files, no backslashes.
    std::string rel;
    // Starts behind the leading slash. The split runs on the decoded path, so "%2e%2e" is seen as
    // ".." and "%2f" separates segments; "/a//./b" becomes "a/b".
    size_t at = 1;
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        std::string seg = path.substr(at, slash - at);
        at = slash + 1;
        if (seg.empty() || seg == ".") continue;
        // The leading-dot test covers ".." and hidden names alike; a lone "." was skipped above.
        if (seg[0] == '.' || seg.find('\\') != std::string::npos) return Plain(404, "not found\n");
        if (!rel.empty()) rel += '/';
        rel += seg;
    }
    if (path.empty() || path.back() == '/') rel += rel.empty() ? "index.html" : "/index.html";
    std::string real;
    struct stat st {};
    // The plain file must exist even if a compressed one would be sent; a ".br" on its own isn't
    // served under the plain name.
    if (!Resolve(rel, real, st)) return Plain(404, "not found\n");

    // A precompressed variant when the client takes it; brotli before gzip.
    const std::string* acceptEncoding = req.Header("accept-encoding");
    struct Variant {
        const char* suffix;
        const char* coding;
        const char* tag;
    } const variants[] = {{".br", "br", "-br"}, {".gz", "gzip", "-gz"}};
    bool anyVariant = false;
    const Variant* chosen = nullptr;
    std::string chosenReal;
    struct stat chosenSt = st;
    // The order of the array is the preference: when both are accepted, brotli wins whatever the q
    // values say.
    for (const Variant& v : variants) {
        std::string vreal;
        struct stat vst {};
        if (!Resolve(rel + v.suffix, vreal, vst)) continue;
        // Set even for a variant the client refuses: the plain answer also needs Vary, or a shared
        // cache could give it to clients that take the compressed one, and the reverse.
        anyVariant = true;
        if (!chosen && Accepts(acceptEncoding, v.coding)) {
            chosen = &v;
            chosenReal = vreal;
            chosenSt = vst;
        }
    }
    HttpResponse r;
    // The type comes from the requested name, not the variant's: "app.wasm.br" still goes out as
    // application/wasm, with the compression told by Content-Encoding.
    r.contentType = MimeType(rel);
    // Size and time are those of the file actually sent, and the suffix keeps the tags of plain,
    // brotli and gzip bodies apart.
    std::string tag = ETagOf(chosenSt, chosen ? chosen->tag : "");
    r.headers.emplace_back("ETag", tag);
    r.headers.emplace_back("Cache-Control",
                           AlwaysFresh(rel) ? "no-cache" : "public, max-age=0, must-revalidate");
    if (anyVariant) r.headers.emplace_back("Vary", "Accept-Encoding");
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    // Checked after the caching headers are set, so the 304 carries the same ETag, Cache-Control
    // and Vary as a full answer.
    if (MatchesTag(req.Header("if-none-match"), tag)) {
        r.status = 304;
        return r;
    }
    if (chosen) r.headers.emplace_back("Content-Encoding", chosen->coding);
    const std::string& file = chosen ? chosenReal : real;
    if (req.method == "HEAD") {
        // HEAD reports the length of the chosen variant from its stat, without opening the file.
        r.headLength = static_cast<int64_t>(chosenSt.st_size);
        return r;
    }
    std::ifstream in(file, std::ios::binary);
    r.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that can't be opened leaves the stream failed without end-of-file. The fresh Plain
    // response drops the ETag and caching headers gathered in `r`.
    if (!in.good() && !in.eof()) {
        eng::LogError("squadline-rank: cannot read %s", file.c_str());
        return Plain(500, "cannot read the file\n");
    }
    return r;
}

} // namespace rank
