#pragma once
// The box a verifier's per-run child replays an upload in. The upload is
// untrusted input to a large program (the whole game), so the child is given
// only what a check needs: its answer pipe, read-only access to the asset tree,
// memory and CPU to play the run. Entered once, for good, right after the fork:
//   - stdin is /dev/null and every descriptor but stderr and the answer pipe is
//     closed (the worker's own pipes to the server among them);
//   - the working folder is the asset tree, so the game reads it by relative
//     names and no folder above it needs to be open to the user below;
//   - started as root, it becomes an unprivileged user (limits do not bind
//     root, which could raise them again);
//   - limits: address space, file size 0, a few open files, no core file, and
//     the CPU budget;
//   - PR_SET_NO_NEW_PRIVS and a seccomp filter: opening a file for writing,
//     changing the file tree, sockets, new processes (threads stay allowed),
//     exec, ptrace, io_uring and the like fail with EPERM.

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace rank {

struct SandboxSettings {
    std::string user = "nobody"; // taken on when started as root
    uint64_t memoryBytes = 512ull << 20;
    unsigned openFiles = 64;
    double cpuSeconds = 10;
    std::string assets; // the asset tree: becomes the working folder
};

// The unprivileged user's ids, looked up once before any fork.
struct SandboxUser {
    bool drop = false; // running as root: become uid/gid
    uid_t uid = 0;
    gid_t gid = 0;
};

// False with `error` when running as root and the user does not exist or is root.
bool ResolveSandboxUser(const std::string& name, SandboxUser& out, std::string& error);

// Puts this process in the box, keeping `keepFd` (its answer pipe) and stderr.
// False with `error` at the first step that failed: the caller must not go on.
bool EnterSandbox(const SandboxSettings& settings, const SandboxUser& user, int keepFd, std::string& error);

// Whether this build keeps the address-space limit (AddressSanitizer reserves
// terabytes of shadow memory up front, so its builds go without it).
bool SandboxLimitsAddressSpace();

} // namespace rank
