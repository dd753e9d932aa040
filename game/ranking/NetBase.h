#pragma once
// CNetBase: the ranking client. Keeps the device id and the last leaderboard list
// (up to 21 entries), sends the endless best to the ranking server, reads both
// list forms (the server's text reply, the Java side's JSON) and pays the gold
// reward when the player's position improves. A layer that lives with its scene.

#include "engine/scene/Layer.h"
#include "ranking/RankList.h"

#include <functional>
#include <string>
#include <string_view>

struct sNetReply;

class CNetBase : public eng::Layer {
public:
    static constexpr int kMaxEntries = kRankEntries;

    static CNetBase* create();
    ~CNetBase() override;

    // The ranking server, e.g. "http://127.0.0.1:13401" (a host setting; "" = none:
    // nothing is sent and the game plays on).
    static void SetServerUrl(const std::string& url);
    static const std::string& GetServerUrl();
    // Where a run of the daily challenge goes, as a replay the server plays
    // again (the desktop: its recording with the run's ticket); none: nowhere.
    using RunUploader = std::function<void(const std::string& mac, const std::string& name, int face, int score)>;
    static void SetRunUploader(RunUploader uploader);
    static bool HasRunUploader();

    void SetMac(const std::string& text);
    // Hands name, best score and hero to the Java side (nothing without a name).
    void FindRanking();
    // Sends the score to the ranking server; the reply list arrives a few frames later.
    void UploadScore(int score);
    // One GET on the network thread; the reply comes back on the main thread to
    // whichever CNetBase is alive then.
    void BaseSend(const std::string& url);
    // The body of a finished transfer (main thread).
    void OnReply(const sNetReply& reply);
    void FindAllRanking(std::string_view text);
    void SetAllRanking(const std::string& json);
    void ChangeRanging();
    void SetOncePaoHang(int index, const sMunePaiHang& entry);

    // Upload URL for a device, name, hero and score.
    static std::string UploadUrl(const std::string& server, const std::string& mac, const std::string& name,
                                 int face, int score);

    const sMunePaiHang* GetEntries() const { return m_pPaiHang; }
    int GetCount() const { return m_nCount; }
    bool HasList() const { return m_cHaveList != 0; }
    const char* GetMac() const { return m_szMac; }

private:
    CNetBase();
    void ClearEntries();
    void ListChanged();

    sMunePaiHang m_pPaiHang[kMaxEntries];
    int m_nCount = 0;
    char m_cHaveList = 0;
    char m_szMac[32];
};

// The live client, created on first use.
CNetBase* GetNetBase();
// The live client or nullptr (never creates one).
CNetBase* FindNetBase();
