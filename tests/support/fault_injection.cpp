// A library preloaded into a program under test (LD_PRELOAD) that makes one
// system call fail, or kills the program at it, as a full disk, a failing disk
// or a power cut would. Chosen by the environment:
//   PEXARO_FAULT_CALL   write | fsync | rename | mkstemp
//   PEXARO_FAULT_AT     the rank of the call that fails among those that match (from 1)
//   PEXARO_FAULT_PATH   a text the file's path must hold for the call to match
//   PEXARO_FAULT        an errno name (ENOSPC, EIO, EXDEV, EROFS) or "kill"; a
//                       write killed writes half its bytes first
// Without PEXARO_FAULT_CALL every call goes straight through.

#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct TFault {
    const char* Call = nullptr;
    const char* Path = "";
    long At = 1;
    int Error = 0;  // 0: kill
    long Seen = 0;
};

TFault& Fault() {
    static TFault fault = [] {
        TFault f;
        f.Call = std::getenv("PEXARO_FAULT_CALL");
        if (const char* p = std::getenv("PEXARO_FAULT_PATH")) f.Path = p;
        if (const char* at = std::getenv("PEXARO_FAULT_AT")) f.At = std::atol(at);
        const std::string what = std::getenv("PEXARO_FAULT") ? std::getenv("PEXARO_FAULT") : "kill";
        const struct {
            const char* Name;
            int Code;
        } errors[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EXDEV", EXDEV}, {"EROFS", EROFS}, {"EACCES", EACCES}};
        for (const auto& e : errors)
            if (what == e.Name) f.Error = e.Code;
        return f;
    }();
    return fault;
}

std::string PathOf(int fd) {
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// Whether this call is the one to fail.
bool Strikes(const char* call, const std::string& path) {
    TFault& f = Fault();
    if (!f.Call || std::strcmp(f.Call, call) != 0 || path.find(f.Path) == std::string::npos) return false;
    return ++f.Seen == f.At;
}

template <class TFunction>
TFunction Next(const char* name) {
    return reinterpret_cast<TFunction>(::dlsym(RTLD_NEXT, name));
}

[[noreturn]] void Die() {
    ::kill(::getpid(), SIGKILL);
    std::abort();
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t count) {
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    if (Strikes("write", PathOf(fd))) {
        if (Fault().Error == 0) {
            next(fd, buf, count / 2);
            Die();
        }
        errno = Fault().Error;
        return -1;
    }
    return next(fd, buf, count);
}

int fsync(int fd) {
    static const auto next = Next<int (*)(int)>("fsync");
    if (Strikes("fsync", PathOf(fd))) {
        if (Fault().Error == 0) Die();
        errno = Fault().Error;
        return -1;
    }
    return next(fd);
}

int rename(const char* from, const char* to) {
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    if (Strikes("rename", to)) {
        if (Fault().Error == 0) Die();
        errno = Fault().Error;
        return -1;
    }
    return next(from, to);
}

int mkstemp(char* name) {
    static const auto next = Next<int (*)(char*)>("mkstemp");
    if (Strikes("mkstemp", name)) {
        if (Fault().Error == 0) Die();
        errno = Fault().Error;
        return -1;
    }
    return next(name);
}

}  // extern "C"
