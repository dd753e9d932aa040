#pragma once
// The desktop's platform side: what the phone's Java part does for the game.
// The device id comes from the machine id (or a random id kept in the store),
// the leaderboard goes to and comes from the ranking server over HTTP, quitting
// ends the director.

#include "ranking/JavaSide.h"

#include <string>

namespace eng {
class KeyValueStore;
}

namespace host {

class DesktopJavaSide : public CJavaSide {
public:
    // Uploads the player's best, then fetches the JSON list and hands it back
    // through OneRank. A name held by another device: the player is told and
    // names themselves again.
    void UploadRank(const std::string& name, int score, int face) override;
    void MoreGames() override;
    void QuitGame(int value) override;
    void showTipDialog(const std::string& title, const std::string& message) override;

    // 24 hex digits: a salted hash of the machine id at `machineIdPath`, else a
    // random id made once and kept in `store` under kDeviceIdKey.
    static std::string DeviceId(eng::KeyValueStore& store,
                                const std::string& machineIdPath = "/etc/machine-id");
    static constexpr const char* kDeviceIdKey = "DesktopDeviceId";
    // What happens when the server says the name belongs to another device.
    static void NameTaken(const std::string& name);
    // --name: the leaderboard name stored in the player's record and saved, as
    // the naming panel would (the server still checks it against its words).
    // False, with a logged error, for text no name may be.
    static bool SetName(const std::string& name);
};

} // namespace host
