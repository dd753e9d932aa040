#pragma once
// Shared set-up of the fuzz targets: a private temporary asset root and data
// directory, and a silent log.

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

inline const std::string& FuzzDir() {
    static const std::string dir = [] {
        // Memory-backed when possible: the table targets write files every run.
        struct stat st;
        std::string tmpl =
            ::stat("/dev/shm", &st) == 0 ? "/dev/shm/squadline-fuzz-XXXXXX" : "/tmp/squadline-fuzz-XXXXXX";
        std::string d = mkdtemp(tmpl.data());
        ::mkdir((d + "/json").c_str(), 0755);
        ::mkdir((d + "/map").c_str(), 0755);
        eng::FileUtils::instance().setAssetRoot(d);
        eng::FileUtils::instance().setWritablePath(d);
        eng::SetLogSink([](eng::LogLevel, const std::string&) {});
        static std::string s_dir = d;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(s_dir, ec);
        });
        return d;
    }();
    return dir;
}

inline void FuzzWrite(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = FuzzDir() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}
