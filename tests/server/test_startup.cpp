// The server binary refuses to start on settings that would quietly do the
// wrong thing: a blank ticket secret must not turn into a random key.

#include "RankTestServer.h"
#include "ServerOptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace {

// Runs the ranking server's binary as a child process with unusable ticket secrets, and calls its
// secret loader and option parser directly inside the test process. RunServer builds one shell
// command and hands back an Exit with the exit code and the printed text, which the startup test
// searches for the reason of the refusal. The secret files stay on disk until that test ends,
// because the in-process signer reads one of them again. The options test needs neither a child
// nor files: it passes argument arrays to ParseServerOptions.
struct Exit {
    int code = -1;
    std::string output;
};

// The binary with `env` before it (a shell's VAR=value words) and `args` after,
// its standard output and error together. Every case here ends before it listens.
Exit RunServer(const std::string& env, const std::string& args) {
    // `env -u` drops a secret inherited from the test's own environment before the case's
    // assignment is added, so a case without one really runs without one. Everything passes
    // through the shell unquoted, so paths and values must hold no spaces or shell characters.
    std::string cmd = "env -u SQUADLINE_RANK_SECRET " + env +
                      " " SQUADLINE_RANK_BINARY " --port 0 --verifiers 0 " + args + " 2>&1 </dev/null";
    Exit e;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return e;
    char buf[512];
    // Reads until the child closes its output, so a server that kept running would hold the test
    // here. Draining before pclose also keeps the child from blocking on a full pipe.
    while (size_t n = fread(buf, 1, sizeof buf, p))
        e.output.append(buf, n);
    int status = pclose(p);
    // If the shell itself ends by a signal there is no exit status, and the code is -1, as when
    // popen fails. That also passes a "not 0" check, so callers must look at the output too.
    e.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return e;
}

TEST(ServerStartup, BlankOrShortSecretIsRefusedNotReplaced) {
    std::string dir = ranktest::ScratchDir("secret");
    // The temporary stream closes at the end of its statement, so the file is complete before its
    // path is used. Binary mode keeps "\r\n" as written.
    auto write = [&](const char* name, const char* text) {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
        return dir + "/" + name;
    };
    const std::string db = " --db " + dir + "/rank.db --words " + write("words.txt", ranktest::kTestWords);
    // `says` pins the reason, since a non-zero exit alone could come from some other failure. The
    // byte counts leave out the line break: "tooshort\n" must be reported as 8 bytes.
    struct Case {
        const char* what;
        std::string env, args, says;
    } cases[] = {
        {"a blank first line", "", "--secret-file " + write("blank", "\nthe real secret on line two\n"),
         "empty"},
        {"an empty file", "", "--secret-file " + write("empty", ""), "cannot read"},
        {"spaces alone", "", "--secret-file " + write("spaces", "    \r\n"), "empty"},
        {"a short line", "", "--secret-file " + write("short", "tooshort\n"), "has 8 bytes"},
        {"an empty variable", "SQUADLINE_RANK_SECRET=", "", "empty"},
        {"a short variable", "SQUADLINE_RANK_SECRET=abc", "", "has 3 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exit e = RunServer(c.env, c.args + db);
        EXPECT_NE(e.code, 0) << e.output;
        EXPECT_NE(e.output.find(c.says), std::string::npos) << e.output;
        EXPECT_EQ(e.output.find("listening"), std::string::npos) << e.output;
        EXPECT_EQ(e.output.find("the real secret"), std::string::npos) << "the secret is never echoed";
    }
    // The same signer refuses them in-process as well, and takes a good one.
    rank::TicketSigner signer;
    std::string error;
    EXPECT_FALSE(signer.Init(dir + "/blank", nullptr, error));
    EXPECT_FALSE(signer.Init("", "", error));
    // The line holds 17 bytes without its break. The empty second argument, refused on the call
    // before, does no harm once a file is named.
    EXPECT_TRUE(signer.Init(write("good", "sixteen bytes ok!\n"), "", error)) << error;
    EXPECT_FALSE(signer.FromProcess());
    std::filesystem::remove_all(dir);
}

TEST(ServerOptions, FrontOptionsAreCheckedAndCollected) {
    struct Case {
        std::vector<const char*> args;
        const char* error; // "" = accepted
    } cases[] = {
        {{"--tls-cert", "c.pem"}, "--tls-cert and --tls-key go together"},
        {{"--tls-key", "k.pem"}, "--tls-cert and --tls-key go together"},
        {{"--trusted-proxy", "proxy.example"}, "--trusted-proxy wants an IP address"},
        {{"--max-connections", "0"}, "--max-connections wants"},
        {{"--read-timeout", "0"}, "--read-timeout wants"},
        {{"--max-header-kib", "2000"}, "--max-header-kib wants"},
        {{"--tls-cert", "c.pem", "--tls-key", "k.pem", "--web", "site"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"squadline-rank"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.front());
        rank::ServerOptions opt;
        std::string error;
        bool ok = rank::ParseServerOptions(static_cast<int>(argv.size()), argv.data(), opt, error);
        EXPECT_EQ(ok, !*c.error) << error;
        // rfind from position 0 tests for a prefix, so a case may give just the start of a
        // message. An accepted case has "", which matches anything, and rests on the check of `ok`
        // above.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    const char* argv[] = {"squadline-rank",
                          "--trusted-proxy",
                          "10.0.0.1",
                          "--trusted-proxy",
                          "::ffff:10.0.0.2",
                          "--idle-timeout",
                          "5",
                          "--max-per-address",
                          "3"};
    rank::ServerOptions opt;
    std::string error;
    // The count is the program name plus four options with a value each: 1 + 4 * 2 = 9. It must
    // change with the array.
    ASSERT_TRUE(rank::ParseServerOptions(9, argv, opt, error)) << error;
    EXPECT_EQ(opt.trustedProxies, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(opt.idleTimeout, 5);
    EXPECT_EQ(opt.maxPerAddress, 3);
}

} // namespace
