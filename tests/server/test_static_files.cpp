// The browser build's files through --web: types, precompressed variants,
// cache headers, 304s, HEAD, and no way out of the folder.

#include "FrontTestServer.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

using namespace fronttest;

namespace {

// Starts a front server over a small site in a scratch folder and checks its raw HTTP replies.
// SetUp writes the files, compressed siblings and symlinks before the server starts, and TearDown
// stops the server before deleting them. Each test on the fixture sends its requests through Fetch
// and compares status, headers and body with what SetUp wrote, so a changed file text must be
// changed in the expectations as well. The last test uses no fixture, because it needs a server
// that fails to start.
class StaticFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = ranktest::ScratchDir("web");
        std::filesystem::create_directories(m_dir + "/site/sub");
        // Names are relative to the scratch folder, not to the site, which is how secret.txt lands
        // beside the served folder. The stream does not create folders and reports no failure
        // here, so the folders must be made first.
        auto put = [&](const std::string& name, const std::string& text) {
            std::ofstream(m_dir + "/" + name, std::ios::binary) << text;
        };
        put("secret.txt", "outside the site\n");
        put("site/index.html", "<!doctype html>the game");
        put("site/game.js", "plain js");
        // The variants hold plain marker text instead of compressed data, so a body shows which
        // file was sent. game.js has both variants, while game.wasm has only .gz, which leaves a
        // client that takes only br with the plain file.
        put("site/game.js.gz", "gzipped js");
        put("site/game.js.br", "brotli js");
        // The explicit length is needed because the text starts with a NUL: built from the bare
        // literal, the string would be empty.
        put("site/game.wasm", std::string("\0asm", 4));
        put("site/game.wasm.gz", "gzipped wasm");
        put("site/sw.js", "self.addEventListener");
        put("site/app.webmanifest", "{}");
        put("site/style.css", "body{}");
        put("site/logo.png", "png");
        put("site/logo.svg", "<svg/>");
        put("site/music.ogg", "ogg");
        put("site/hit.mp3", "mp3");
        put("site/hit.wav", "wav");
        put("site/font.ttf", "ttf");
        put("site/font.otf", "otf");
        put("site/notes.txt", "notes");
        put("site/data.json", "[]");
        put("site/blob.bin", "bin");
        put("site/a+b.txt", "plus");
        put("site/sub/index.html", "sub page");
        put("site/varkoth", "a file the route hides");
        put("site/.hidden", "dotfile");
        // The first two links point above the site, one to a file and one to a folder. The third
        // has a relative target, resolved from the link's own folder, so it stays inside.
        std::filesystem::create_symlink(m_dir + "/secret.txt", m_dir + "/site/out.txt");
        std::filesystem::create_symlink(m_dir, m_dir + "/site/up");
        std::filesystem::create_symlink("game.js", m_dir + "/site/alias.js");
        rank::FrontSettings front;
        front.webDir = m_dir + "/site";
        m_srv = std::make_unique<FrontServer>(front);
        // A fatal failure here makes the framework skip the test body but still run TearDown, so
        // the folder is removed either way.
        ASSERT_TRUE(m_srv->Ok());
    }
    void TearDown() override {
        // The server goes first, so that it is never running over a folder that is being deleted.
        m_srv.reset();
        std::filesystem::remove_all(m_dir);
    }
    // The target goes out exactly as given, so "/../" and odd escapes reach the server without a
    // client tidying them. Each line in `headers` must bring its own "\r\n", because the one added
    // after them ends the header block. Exchange is told about HEAD, whose reply may state a
    // length with no body behind it.
    Reply Fetch(const std::string& target, const std::string& headers = "", const char* method = "GET") {
        return Exchange(m_srv->Port(),
                        std::string(method) + " " + target + " HTTP/1.1\r\nHost: x\r\n" + headers + "\r\n",
                        "127.0.0.1", std::string(method) == "HEAD");
    }
    std::string m_dir;
    std::unique_ptr<FrontServer> m_srv;
};

TEST_F(StaticFilesTest, TypesEncodingsAndCacheHeaders) {
    // `varies` is true where the requested name has a compressed sibling, even if the plain file
    // is sent, because another client could get other bytes for the same address. /alias.js leads
    // to game.js but has no alias.js.gz or alias.js.br, so it does not vary. When both encodings
    // are acceptable br wins, and q=0 rules one out: "br;q=0, gzip;q=0.5" gives gzip. In the last
    // target %61 is "a" and the query plays no part in finding the file, while the "+" in /a+b.txt
    // stays a plus.
    struct Case {
        const char* target;
        const char* acceptEncoding;
        std::string body;
        const char* type;
        const char* encoding; // "" = none
        const char* cache;
        bool varies;
    } cases[] = {
        {"/", "", "<!doctype html>the game", "text/html; charset=utf-8", "", "no-cache", false},
        {"/index.html", "gzip", "<!doctype html>the game", "text/html; charset=utf-8", "", "no-cache", false},
        {"/sub/", "", "sub page", "text/html; charset=utf-8", "", "no-cache", false},
        {"/game.js", "", "plain js", "text/javascript; charset=utf-8", "",
         "public, max-age=0, must-revalidate", true},
        {"/game.js", "gzip, deflate", "gzipped js", "text/javascript; charset=utf-8", "gzip",
         "public, max-age=0, must-revalidate", true},
        {"/game.js", "gzip, br", "brotli js", "text/javascript; charset=utf-8", "br",
         "public, max-age=0, must-revalidate", true},
        {"/game.js", "br;q=0, gzip;q=0.5", "gzipped js", "text/javascript; charset=utf-8", "gzip",
         "public, max-age=0, must-revalidate", true},
        {"/game.js", "*", "brotli js", "text/javascript; charset=utf-8", "br",
         "public, max-age=0, must-revalidate", true},
        {"/game.js", "gzip;q=0, br;q=0", "plain js", "text/javascript; charset=utf-8", "",
         "public, max-age=0, must-revalidate", true},
        {"/game.wasm", "br", std::string("\0asm", 4), "application/wasm", "",
         "public, max-age=0, must-revalidate", true},
        {"/game.wasm", "gzip", "gzipped wasm", "application/wasm", "gzip",
         "public, max-age=0, must-revalidate", true},
        {"/sw.js", "", "self.addEventListener", "text/javascript; charset=utf-8", "", "no-cache", false},
        {"/app.webmanifest", "", "{}", "application/manifest+json", "", "no-cache", false},
        {"/style.css", "", "body{}", "text/css; charset=utf-8", "", "public, max-age=0, must-revalidate",
         false},
        {"/logo.png", "", "png", "image/png", "", "public, max-age=0, must-revalidate", false},
        {"/logo.svg", "", "<svg/>", "image/svg+xml", "", "public, max-age=0, must-revalidate", false},
        {"/music.ogg", "", "ogg", "audio/ogg", "", "public, max-age=0, must-revalidate", false},
        {"/hit.mp3", "", "mp3", "audio/mpeg", "", "public, max-age=0, must-revalidate", false},
        {"/hit.wav", "", "wav", "audio/wav", "", "public, max-age=0, must-revalidate", false},
        {"/font.ttf", "", "ttf", "font/ttf", "", "public, max-age=0, must-revalidate", false},
        {"/font.otf", "", "otf", "font/otf", "", "public, max-age=0, must-revalidate", false},
        {"/notes.txt", "", "notes", "text/plain; charset=utf-8", "", "public, max-age=0, must-revalidate",
         false},
        {"/data.json", "", "[]", "application/json", "", "public, max-age=0, must-revalidate", false},
        {"/blob.bin", "", "bin", "application/octet-stream", "", "public, max-age=0, must-revalidate", false},
        {"/a+b.txt", "", "plus", "text/plain; charset=utf-8", "", "public, max-age=0, must-revalidate",
         false},
        {"/%61lias.js?v=3", "", "plain js", "text/javascript; charset=utf-8", "",
         "public, max-age=0, must-revalidate", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " with " + c.acceptEncoding);
        // An empty entry sends no Accept-Encoding line at all, rather than one with a blank value.
        std::string ae =
            *c.acceptEncoding ? std::string("Accept-Encoding: ") + c.acceptEncoding + "\r\n" : "";
        Reply r = Fetch(c.target, ae);
        // A wrong status ends the whole test, since the checks below would only add noise; those
        // let the remaining cases run.
        ASSERT_EQ(r.status, 200) << r.body;
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.Header("Content-Type"), c.type);
        EXPECT_EQ(r.Header("Content-Encoding"), c.encoding);
        EXPECT_EQ(r.Header("Cache-Control"), c.cache);
        EXPECT_EQ(r.Header("Vary"), c.varies ? "Accept-Encoding" : "");
        EXPECT_FALSE(r.Header("ETag").empty());
    }
    // The API keeps its routes, even over a file of the same name.
    EXPECT_EQ(Fetch("/varkoth?type=1&mac=a").body, "[]");
}

TEST_F(StaticFilesTest, RevalidationAndHead) {
    Reply first = Fetch("/game.js");
    std::string tag = first.Header("ETag");
    ASSERT_FALSE(tag.empty());
    Reply same = Fetch("/game.js", "If-None-Match: " + tag + "\r\n");
    EXPECT_EQ(same.status, 304);
    EXPECT_EQ(same.body, "");
    EXPECT_EQ(same.Header("ETag"), tag);
    // If-None-Match may carry several tags and compares them weakly, so the W/ prefix does not
    // prevent a match.
    EXPECT_EQ(Fetch("/game.js", "If-None-Match: \"other\", W/" + tag + "\r\n").status, 304);
    EXPECT_EQ(Fetch("/game.js", "If-None-Match: *\r\n").status, 304);
    EXPECT_EQ(Fetch("/game.js", "If-None-Match: \"other\"\r\n").status, 200);
    // The compressed variant is another representation: another tag.
    Reply gz = Fetch("/game.js", "Accept-Encoding: gzip\r\n");
    EXPECT_NE(gz.Header("ETag"), tag);
    // The tag is compared with that of the variant chosen for this request. The plain file's tag
    // therefore does not match when gzip is chosen, and the client gets the full body.
    EXPECT_EQ(Fetch("/game.js", "Accept-Encoding: gzip\r\nIf-None-Match: " + tag + "\r\n").status, 200);
    // A changed file answers with its new content.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The new text differs in length as well as in write time, 7 bytes against the 8 of "plain
    // js". The .gz and .br siblings keep their old content, so the next request names no encoding
    // and gets the plain file.
    std::ofstream(m_dir + "/site/game.js", std::ios::binary) << "new js!";
    Reply changed = Fetch("/game.js", "If-None-Match: " + tag + "\r\n");
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body, "new js!");
    // HEAD: the headers and the length, no body.
    Reply head = Fetch("/index.html", "", "HEAD");
    EXPECT_EQ(head.status, 200);
    // "<!doctype html>" is 15 bytes and "the game" is 8, which makes 23, the length a GET would
    // send.
    EXPECT_EQ(head.Header("Content-Length"), "23");
    EXPECT_EQ(head.body, "");
    EXPECT_EQ(Fetch("/index.html", "", "POST").status, 405);
}

TEST_F(StaticFilesTest, NoPathLeadsOutOfTheFolder) {
    // A target that cannot be decoded properly, by a broken escape or a NUL, gets 400. One that
    // decodes but leads to nothing that may be served gets 404, the same as a missing file. The
    // escapes cover dots (%2e), slashes (%2f) and the backslash (%5c), in both letter cases for
    // the first two.
    struct Case {
        const char* target;
        int status;
    } cases[] = {
        {"/../secret.txt", 404},
        {"/sub/../../secret.txt", 404},
        {"/%2e%2e/secret.txt", 404},
        {"/%2E%2E%2Fsecret.txt", 404},
        {"/sub/..%2f..%2fsecret.txt", 404},
        {"/..%5csecret.txt", 404},
        {"/out.txt", 404},       // a symlink to a file outside
        {"/up/secret.txt", 404}, // through a symlinked folder outside
        {"/.hidden", 404},
        {"/sub/.%2e/.hidden", 404},
        {"/missing.js", 404},
        {"/sub", 404},            // a folder without the slash
        {"/game.js%00.png", 400}, // NUL
        {"/%00", 400},
        {"/bad%zzescape", 400},
        {"/cut%2", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Reply r = Fetch(c.target);
        EXPECT_EQ(r.status, c.status) << r.body;
        // Looks for the text of secret.txt itself, so a leak shows up even under an expected
        // status.
        EXPECT_EQ(r.body.find("outside the site"), std::string::npos);
    }
    // A symlink that stays inside is followed.
    EXPECT_EQ(Fetch("/alias.js").body, "plain js");
    // The server still answers after all that.
    EXPECT_EQ(Fetch("/").status, 200);
}

TEST(StaticFiles, AMissingFolderStopsTheStart) {
    rank::FrontSettings front;
    front.webDir = "/nonexistent/squadline-web";
    // The capture must exist before the server is built, because the message is logged while it
    // starts.
    eng::ScopedLogCapture log;
    FrontServer srv(front);
    EXPECT_FALSE(srv.Ok());
    EXPECT_TRUE(log.contains("--web /nonexistent/squadline-web"));
}

} // namespace
