/*
 * Gives the game its device id, sends its score to the ranking server and keeps the leaderboard
 * name in the save record. The id is derived from the machine id or from a random value that is
 * stored, and an upload sends the one already held in the record. An upload then runs as a chain
 * of callbacks: the reply leads to NameTaken on a conflict, to a log line on failure, or to a
 * second request whose body goes to OneRank. NameTaken and SetName both edit the name in the
 * record and save it at once.
 */
#include "platform/desktop/DesktopJavaSide.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/platform/KeyValueStore.h"
#include "menus/MenuPaiHang.h"
#include "ranking/NetBase.h"
#include "ranking/NetWorker.h"
#include "record/SaveData.h"
#include "widgets/NodeZelDialog.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

namespace host {

namespace {
// The caller picks the basis, so one text can yield two different hashes. The multiplication wraps
// modulo 2^64, as the hash intends.
uint64_t Fnv1a(const std::string& text, uint64_t basis) {
    uint64_t h = basis;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

bool IsDeviceId(const std::string& id) {
    if (id.size() != 24) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// 16 digits from `a` and 8 from the low half of `b` make the 24 that IsDeviceId expects.
std::string Hex24(uint64_t a, uint64_t b) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx%08llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b & 0xffffffffULL));
    return buf;
}

std::string RecordMac() {
    CSaveData* rec = GetSaveData();
    // strnlen stops at the field's end, so an id that fills it without a closing zero is still
    // read within bounds.
    return std::string(rec->szMac, strnlen(rec->szMac, sizeof rec->szMac));
}
} // namespace

std::string DesktopJavaSide::DeviceId(eng::KeyValueStore& store, const std::string& machineIdPath) {
    std::string machine;
    if (std::ifstream in(machineIdPath); in) std::getline(in, machine);
    // Trailing blanks would change the hash, and a line of nothing else counts as no machine id.
    while (!machine.empty() && (machine.back() == ' ' || machine.back() == '\r'))
        machine.pop_back();
    if (!machine.empty()) {
        // Salted, so the id the server sees is not the machine's own.
        std::string salted = "squadline-device:" + machine;
        // The second basis is the first with its 32-bit halves swapped.
        return Hex24(Fnv1a(salted, 0xcbf29ce484222325ULL), Fnv1a(salted, 0x84222325cbf29ce4ULL));
    }
    std::string kept = store.getStringForKey(kDeviceIdKey);
    // A missing or malformed entry falls through and is replaced by a new id.
    if (IsDeviceId(kept)) return kept;
    std::random_device rd;
    uint64_t a = (static_cast<uint64_t>(rd()) << 32) ^ rd();
    uint64_t b = rd();
    std::string id = Hex24(a, b);
    store.setStringForKey(kDeviceIdKey, id);
    store.flush();
    return id;
}

void DesktopJavaSide::UploadRank(const std::string& name, int score, int face) {
    const std::string server = CNetBase::GetServerUrl();
    if (server.empty() || name.empty()) return;
    std::string mac = RecordMac();
    if (mac.empty()) {
        eng::LogWarning("leaderboard: no device id yet, upload skipped");
        return;
    }
    // Built here because the inner request runs later, from the callback, which holds its own
    // copies of the name and this URL.
    std::string listUrl = server + "/varkoth?type=1&mac=" + CNetWorker::Escape(mac);
    CNetWorker::instance().Get(CNetBase::UploadUrl(server, mac, name, face, score), [name, listUrl](
                                                                                        const sNetReply& up) {
        // Tested ahead of bOk, so a name conflict gets its own handling whatever that flag says.
        if (up.nHttpCode == 409) {
            NameTaken(name);
            return;
        }
        if (!up.bOk) {
            eng::Log("leaderboard upload: code: %i (%s)", static_cast<int>(up.nHttpCode), up.error.c_str());
            return;
        }
        CNetWorker::instance().Get(listUrl, [](const sNetReply& list) {
            if (list.bOk)
                OneRank(1, 1, 1, 1, list.body);
            else
                eng::Log("leaderboard list: code: %i (%s)", static_cast<int>(list.nHttpCode),
                         list.error.c_str());
        });
    });
}

void DesktopJavaSide::NameTaken(const std::string& name) {
    eng::LogWarning("leaderboard: the name %s belongs to another player", name.c_str());
    CSaveData* rec = GetSaveData();
    // Only the name that was refused: the player may have chosen anew meanwhile.
    if (rec->Name() != name) return;
    // The name must be gone before OpenOn below, which asks for a new one only when there is none.
    std::memset(rec->szName, 0, sizeof rec->szName);
    rec->SaveData();
    GetNodeZelDialog()->Show(CNodeZelDialog::kNameTakenMessage);
    // On the leaderboard, without a name, opening it again brings up the naming panel.
    if (CMenuPaiHang* board = FindMenuPaiHang(); board && board->isVisible()) board->OpenOn();
}

bool DesktopJavaSide::SetName(const std::string& name) {
    // Strictly shorter than the field, which leaves room for the closing zero.
    bool ok = !name.empty() && name.size() < sizeof sSaveBlock{}.szName && eng::utf8::isValid(name) &&
              name.find("{s[") == std::string::npos && name.find("]e}") == std::string::npos;
    // Read as unsigned, so the bytes of multi-byte UTF-8 characters (0x80 and up) pass the 0x20
    // test.
    for (unsigned char c : name)
        ok = ok && c >= 0x20 && c != 0x7f;
    if (!ok) {
        eng::LogError("--name: '%s' cannot be a leaderboard name (1 to 31 bytes of UTF-8, no control bytes)",
                      name.c_str());
        return false;
    }
    CSaveData* rec = GetSaveData();
    // Clearing the whole field first leaves no tail of a longer old name and ends the new one with
    // a zero.
    std::memset(rec->Own().szName, 0, sizeof rec->Own().szName);
    std::memcpy(rec->Own().szName, name.data(), name.size());
    rec->SaveData();
    return true;
}

void DesktopJavaSide::MoreGames() {
    eng::Log("MoreGames: the desktop has no further-games page");
}

void DesktopJavaSide::QuitGame(int value) {
    eng::Log("QuitGame(%d)", value);
    eng::Director::getInstance()->end();
}

void DesktopJavaSide::showTipDialog(const std::string& title, const std::string& message) {
    eng::Log("tip: %s: %s", title.c_str(), message.c_str());
}

} // namespace host
