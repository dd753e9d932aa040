#pragma once
// The replay file of one battle: a header (what the run started from), then
// records of (frame, kind, value): the input stream, a state hash every 60
// frames and an end mark. Little-endian; floats as their bit patterns.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum class eReplayKind : uint8_t {
    TouchBegan = 1,
    TouchMoved = 2,
    TouchEnded = 3,
    TouchCancelled = 4,
    Back = 5,
    Menu = 6,
    Text = 7,
    DeleteBackward = 8,
    Background = 9,
    Foreground = 10,
    Hash = 32,
    End = 33,
};

// One input event or mark. Battle frame 1 is the first step the battle scene runs.
struct sReplayEvent {
    uint32_t frame = 0;
    eReplayKind kind = eReplayKind::End;
    int32_t id = 0;     // touches: the finger
    float x = 0, y = 0; // touches: design points
    std::string text;   // Text
    uint64_t hash = 0;  // Hash
};

struct sReplayHeader {
    uint16_t format = 0;
    std::string gameVersion;
    uint32_t simulation = 0;
    int32_t level = 0;
    uint8_t record[224] = {};
    uint64_t seed = 0;
    // A ranked run's frame limit: the battle ends there (0: none). Format 2 on.
    uint32_t frameLimit = 0;
};

class CReplayFile {
public:
    static constexpr char kMagic[8] = {'S', 'Q', 'R', 'E', 'P', 'L', 'A', 'Y'};
    // 2: the header ends with the frame limit. Format 1 files still play (no limit).
    static constexpr uint16_t kFormatVersion = 2;
    static constexpr uint16_t kOldestFormat = 1;
    static constexpr size_t kMaxText = 1024;
    static constexpr size_t kMaxVersionText = 64;

    CReplayFile() = default;
    ~CReplayFile();
    CReplayFile(const CReplayFile&) = delete;
    CReplayFile& operator=(const CReplayFile&) = delete;

    // Writing: the header first, then records as they happen (each one flushed,
    // so a run that dies keeps what it played). False with the reason logged.
    bool Create(const std::string& path, const sReplayHeader& header);
    bool Append(const sReplayEvent& event);
    bool Close();
    bool IsOpen() const { return m_pFile != nullptr; }

    // Reads a whole replay; false with a reader's message in `error` for a file
    // that is missing, of another format, game or simulation version, or damaged.
    // Events come back in frame order (stable: same-frame input keeps its order).
    static bool Read(const std::string& path, sReplayHeader& header, std::vector<sReplayEvent>& events,
                     std::string& error);
    // The same over bytes already in memory (an upload); `name` says in messages
    // which replay it is.
    static bool Parse(const uint8_t* data, size_t size, const std::string& name, sReplayHeader& header,
                      std::vector<sReplayEvent>& events, std::string& error);
    // The value parts alone, for tests and tools.
    static std::vector<uint8_t> EncodeHeader(const sReplayHeader& header);
    static std::vector<uint8_t> EncodeEvent(const sReplayEvent& event);

private:
    FILE* m_pFile = nullptr;
    std::string m_szPath;
};
