// sfx: synthesises every art/sound/*.json recipe to WAV and encodes it with lame.
//   sfx --recipes DIR --out ASSETDIR --work DIR [--jobs N] [--strict] [--force]
// Incremental: a recipe is rendered again only when its text (or this tool) changed.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tools/assetc/ContentHash.h"
#include "tools/assetc/Parallel.h"
#include "tools/sfx/SoundRecipe.h"
#include "tools/sfx/Synth.h"
#include "tools/sfx/WavFile.h"

// Handed to posix_spawnp so that lame inherits this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Bump when the synthesiser's output changes for the same recipe.
const char* const kSynthVersion = "sfx-2";

// Exit code 2 marks a bad command line, as distinct from 1 for failed recipes under --strict.
int usage() {
    std::fprintf(stderr,
                 "usage: sfx --recipes DIR --out ASSETDIR --work DIR [--jobs N] [--strict] [--force]\n");
    return 2;
}

// Runs lame directly (no shell), so file names never pass through a command line.
bool encodeMp3(const std::string& wav, const std::string& mp3, int bitrate) {
    std::string br = std::to_string(bitrate);
    std::vector<std::string> args = {"lame", "--quiet", "--noreplaygain", "-m", "m", "--cbr", "-b", br,
                                     wav,    mp3};
    // The pointers refer to the strings in args, so args must stay alive and unchanged until the
    // spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ) != 0) {
        eng::LogError("cannot run lame (install the lame package)");
        return false;
    }
    int status = 0;
    // Waiting collects the child as well as its status. Death by a signal counts as a failure,
    // just like a nonzero exit code.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        eng::LogError("lame failed on %s", wav.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string recipes, outDir, workDir;
    unsigned jobs = 0;
    bool strict = false, force = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps i past the value it returns. With nothing left it returns null, so a trailing
        // "--out" matches no branch and ends in usage().
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--recipes" && (v = next()))
            recipes = v;
        else if (a == "--out" && (v = next()))
            outDir = v;
        else if (a == "--work" && (v = next()))
            workDir = v;
        else if (a == "--jobs" && (v = next()))
            jobs = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
        else if (a == "--strict")
            strict = true;
        else if (a == "--force")
            force = true;
        else
            return usage();
    }
    if (recipes.empty() || outDir.empty() || workDir.empty()) return usage();
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::directory_iterator(recipes, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    // Directory order is unspecified; sorting gives each recipe a fixed index.
    std::sort(files.begin(), files.end());
    fs::create_directories(workDir, ec);

    std::mutex mu;
    int built = 0, upToDate = 0, errors = 0;
    // Everything declared inside belongs to one recipe. Only the three counters are shared, and
    // they change under mu.
    assetkit::ParallelFor(files.size(), jobs, [&](size_t i) {
        const fs::path& path = files[i];
        assetkit::ContentHash h;
        // The version goes into each hash, so bumping it makes all existing stamps stale.
        h.add(kSynthVersion);
        h.addFile(path.string());
        std::string stem = path.stem().string();
        std::string stamp = (fs::path(workDir) / (stem + ".stamp")).string();
        sfx::SoundRecipe recipe;
        // Loaded even when nothing has changed, because the output path checked below comes from
        // the recipe.
        if (!sfx::SoundRecipe::load(path.string(), recipe)) {
            std::lock_guard<std::mutex> l(mu);
            ++errors;
            return;
        }
        fs::path mp3 = fs::path(outDir) / recipe.output;
        std::string old;
        // The stamp alone is not enough: if the MP3 was deleted, the recipe is built again.
        if (!force && assetkit::ContentHash::readStamp(stamp, old) && old == h.hex() && fs::exists(mp3)) {
            std::lock_guard<std::mutex> l(mu);
            ++upToDate;
            return;
        }
        std::vector<float> samples;
        bool ok = sfx::Synth::render(recipe, samples);
        std::string wav = (fs::path(workDir) / (stem + ".wav")).string();
        std::error_code e;
        fs::create_directories(mp3.parent_path(), e);
        // lame writes beside the target and the rename puts the finished file in place, so a
        // failed encode leaves the previous MP3 as it was.
        std::string tmp = mp3.string() + ".tmp";
        // Each step runs only if those before it succeeded, so a failed render never reaches lame.
        ok = ok && sfx::WavFile::write(wav, samples, recipe.rate);
        int bitrate = recipe.bitrate > 0 ? recipe.bitrate : (recipe.isMusic() ? 128 : 96);
        ok = ok && encodeMp3(wav, tmp, bitrate);
        if (ok) {
            fs::rename(tmp, mp3, e);
            ok = !e;
        }
        // Taken after the slow work, so recipes do not wait for each other while rendering or
        // encoding.
        std::lock_guard<std::mutex> l(mu);
        if (ok) {
            ++built;
            // Written only after the rename succeeded, so a changed recipe that fails is tried
            // again on the next run.
            assetkit::ContentHash::writeStamp(stamp, h.hex());
        } else {
            ++errors;
        }
    });
    std::printf("sfx: %d sound(s) built, %d up to date\n", built, upToDate);
    if (errors > 0) {
        // Without --strict, failures only give a warning and the exit code stays 0.
        if (strict) {
            eng::LogError("sfx: %d recipe(s) failed", errors);
            return 1;
        }
        eng::LogWarning("sfx: %d recipe(s) failed (left out)", errors);
    }
    return 0;
}
