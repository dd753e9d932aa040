// A run under a name another device holds is refused before its ticket is
// spent, so the game can send it again under another name.

#include "RankTestServer.h"
#include "ScriptedVerifier.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using ranktest::StoreKind;
using ranktest::TestServer;

namespace {

class RunNameTest : public ::testing::TestWithParam<StoreKind> {};

TEST_P(RunNameTest, TakenNameLeavesTheTicketGood) {
    rank::TicketSigner signer;
    signer.SetSecret("a secret for the tests only");
    ranktest::ScriptedVerifier verifier;
    rank::RunSettings runs;
    runs.signer = &signer;
    runs.verifier = &verifier;
    TestServer srv(GetParam(), 0, 8, &runs);
    ASSERT_TRUE(srv.Ok());
    ASSERT_EQ(srv.Get("type=2&mac=dev2&name=Amy&face=0&score=10").status, 200);
    auto t = srv.GetPath("/ticket?mac=dev1");
    char token[1100] = {};
    ASSERT_EQ(std::sscanf(t.body.c_str(), "ticket %1099s", token), 1) << t.body;
    auto run = [&](const char* name) {
        return srv.Post(std::string("/run?mac=dev1&name=") + name + "&face=1&score=500&ticket=" + token,
                        "replay");
    };
    auto r = run("Amy");
    EXPECT_EQ(r.status, 409) << r.body;
    EXPECT_EQ(r.body, "name taken\n");
    EXPECT_EQ(verifier.runs.load(), 0) << "nothing was replayed for a name that cannot take the score";
    EXPECT_EQ(verifier.places.load(), 4);
    r = run("Ann");
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.body, "verified 500\n");
    // The device's own name stays usable for its next run, and the ticket is spent now.
    EXPECT_EQ(srv.Store().MayUseName("dev1", "Ann"), rank::NameStatus::Usable);
    EXPECT_EQ(srv.Store().MayUseName("dev3", "Ann"), rank::NameStatus::Taken);
    EXPECT_EQ(srv.Store().MayUseName("dev3", "Nobody"), rank::NameStatus::Usable);
    EXPECT_EQ(run("Ann").body.rfind("refused: reused-ticket", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Stores, RunNameTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Redis),
                         [](const auto& info) {
                             return info.param == StoreKind::Sqlite ? "Sqlite" : "Redis";
                         });

} // namespace
