#include "Sandbox.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <linux/close_range.h>
#include <pwd.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define SQUADLINE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SQUADLINE_ASAN 1
#endif
#endif

namespace rank {

namespace {

std::string Failed(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

bool CloseAllBut(int keepFd) {
    // 0-2 stay (stdin is /dev/null by now); everything above but keepFd goes.
    unsigned keep = static_cast<unsigned>(keepFd);
    if (keep > 3 && syscall(SYS_close_range, 3u, keep - 1, 0u) != 0) return false;
    unsigned from = keep >= 3 ? keep + 1 : 3u;
    return syscall(SYS_close_range, from, ~0u, 0u) == 0;
}

bool Limit(int resource, rlim_t value) {
    rlimit r{value, value};
    return setrlimit(resource, &r) == 0;
}

// The filter: everything not named here is allowed; what is named fails with
// EPERM, so a library that tries it sees an error rather than a dead process.
bool LoadFilter(std::string& error) {
    scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ALLOW);
    if (!ctx) {
        error = "seccomp_init failed";
        return false;
    }
    const uint32_t deny = SCMP_ACT_ERRNO(EPERM);
    int rc = 0;
    auto rule = [&](int nr) {
        if (rc == 0) rc = seccomp_rule_add(ctx, deny, nr, 0);
    };
    auto ruleIfBit = [&](int nr, unsigned arg, uint64_t bit) {
        if (rc == 0) rc = seccomp_rule_add(ctx, deny, nr, 1, SCMP_CMP(arg, SCMP_CMP_MASKED_EQ, bit, bit));
    };
    // Opening for writing, creating or truncating (a read-only open passes).
    for (uint64_t bit : {uint64_t{O_WRONLY}, uint64_t{O_RDWR}, uint64_t{O_CREAT}, uint64_t{O_TRUNC},
                         uint64_t{O_APPEND}}) {
        ruleIfBit(SCMP_SYS(open), 1, bit);
        ruleIfBit(SCMP_SYS(openat), 2, bit);
    }
    // openat2 takes its flags in a struct the filter cannot read.
    for (int nr : {SCMP_SYS(openat2), SCMP_SYS(creat), SCMP_SYS(memfd_create), SCMP_SYS(open_by_handle_at)})
        rule(nr);
    // Changing the file tree without opening anything.
    for (int nr : {SCMP_SYS(unlink), SCMP_SYS(unlinkat), SCMP_SYS(rename), SCMP_SYS(renameat),
                   SCMP_SYS(renameat2), SCMP_SYS(mkdir), SCMP_SYS(mkdirat), SCMP_SYS(rmdir), SCMP_SYS(link),
                   SCMP_SYS(linkat), SCMP_SYS(symlink), SCMP_SYS(symlinkat), SCMP_SYS(mknod), SCMP_SYS(mknodat),
                   SCMP_SYS(truncate), SCMP_SYS(chmod), SCMP_SYS(fchmodat), SCMP_SYS(chown), SCMP_SYS(lchown),
                   SCMP_SYS(fchownat), SCMP_SYS(utime), SCMP_SYS(utimes), SCMP_SYS(utimensat),
                   SCMP_SYS(futimesat), SCMP_SYS(setxattr), SCMP_SYS(lsetxattr), SCMP_SYS(removexattr),
                   SCMP_SYS(lremovexattr), SCMP_SYS(mount), SCMP_SYS(umount2), SCMP_SYS(chroot),
                   SCMP_SYS(pivot_root)})
        rule(nr);
    // The network and other processes.
    for (int nr : {SCMP_SYS(socket), SCMP_SYS(socketpair), SCMP_SYS(fork), SCMP_SYS(vfork), SCMP_SYS(execve),
                   SCMP_SYS(execveat), SCMP_SYS(ptrace), SCMP_SYS(process_vm_readv), SCMP_SYS(process_vm_writev),
                   SCMP_SYS(unshare), SCMP_SYS(setns), SCMP_SYS(tkill)})
        rule(nr);
    // Ways around the filter or into the kernel's larger surfaces.
    for (int nr : {SCMP_SYS(io_uring_setup), SCMP_SYS(io_uring_enter), SCMP_SYS(io_uring_register), SCMP_SYS(bpf),
                   SCMP_SYS(perf_event_open), SCMP_SYS(userfaultfd), SCMP_SYS(keyctl), SCMP_SYS(add_key),
                   SCMP_SYS(request_key)})
        rule(nr);
    // clone makes threads (CLONE_THREAD) or processes: only threads pass.
    if (rc == 0)
        rc = seccomp_rule_add(ctx, deny, SCMP_SYS(clone), 1, SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0));
    // clone3 keeps its flags in a struct: ENOSYS sends the C library back to clone.
    if (rc == 0) rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0);
    // Signals to this process alone (abort() raises one on itself).
    const uint64_t self = static_cast<uint64_t>(getpid());
    if (rc == 0) rc = seccomp_rule_add(ctx, deny, SCMP_SYS(kill), 1, SCMP_A0(SCMP_CMP_NE, self));
    if (rc == 0) rc = seccomp_rule_add(ctx, deny, SCMP_SYS(tgkill), 1, SCMP_A0(SCMP_CMP_NE, self));
    if (rc == 0) rc = seccomp_load(ctx);
    seccomp_release(ctx);
    if (rc != 0) error = std::string("the seccomp filter did not load: ") + std::strerror(-rc);
    return rc == 0;
}

} // namespace

bool SandboxLimitsAddressSpace() {
#ifdef SQUADLINE_ASAN
    return false;
#else
    return true;
#endif
}

bool ResolveSandboxUser(const std::string& name, SandboxUser& out, std::string& error) {
    out = SandboxUser{};
    if (geteuid() != 0) return true; // already unprivileged: nothing to drop
    passwd* pw = getpwnam(name.c_str());
    if (!pw) {
        error = "no user '" + name + "' to check runs as (started as root, the checks drop to one)";
        return false;
    }
    if (pw->pw_uid == 0 || pw->pw_gid == 0) {
        error = "the user '" + name + "' is root: runs are checked as an unprivileged user";
        return false;
    }
    out.drop = true;
    out.uid = pw->pw_uid;
    out.gid = pw->pw_gid;
    return true;
}

bool EnterSandbox(const SandboxSettings& s, const SandboxUser& user, int keepFd, std::string& error) {
    int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null < 0 || dup2(null, 0) < 0) {
        error = Failed("no /dev/null for stdin");
        return false;
    }
    if (null != 0) close(null);
    if (!CloseAllBut(keepFd)) {
        error = Failed("cannot close the inherited descriptors");
        return false;
    }
    // Opened while still privileged: relative names reach the tree below it
    // whatever the folders above allow.
    if (!s.assets.empty() && chdir(s.assets.c_str()) != 0) {
        error = Failed(("cannot enter the asset tree " + s.assets).c_str());
        return false;
    }
    if (user.drop) {
        if (setgroups(0, nullptr) != 0 || setresgid(user.gid, user.gid, user.gid) != 0 ||
            setresuid(user.uid, user.uid, user.uid) != 0) {
            error = Failed("cannot become the unprivileged user");
            return false;
        }
        if (setuid(0) == 0 || geteuid() == 0) {
            error = "root could be taken back after dropping it";
            return false;
        }
    }
    // The limits come after the drop, so they cannot be raised again. A write
    // past the file-size limit is an error, not a signal.
    std::signal(SIGXFSZ, SIG_IGN);
    rlim_t cpu = static_cast<rlim_t>(std::ceil(s.cpuSeconds)) + 2;
    rlimit cpuLimit{cpu, cpu + 1};
    if (setrlimit(RLIMIT_CPU, &cpuLimit) != 0 || !Limit(RLIMIT_FSIZE, 0) || !Limit(RLIMIT_CORE, 0) ||
        !Limit(RLIMIT_NOFILE, s.openFiles) ||
        (SandboxLimitsAddressSpace() && !Limit(RLIMIT_AS, static_cast<rlim_t>(s.memoryBytes)))) {
        error = Failed("cannot set the limits");
        return false;
    }
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        error = Failed("PR_SET_NO_NEW_PRIVS");
        return false;
    }
    return LoadFilter(error);
}

} // namespace rank
