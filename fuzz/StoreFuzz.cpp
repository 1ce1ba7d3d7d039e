// Fuzz target for the store's loader and parser: any bytes as a save file either load, and then
// write back and load again with the same keys, or count as damaged and are set aside. Never a
// crash, a hang, or a read past the data. Run by scripts/fuzz.sh; the seeds in fuzz/corpus are
// valid files written by the store.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace {

const std::string& ScratchDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/parkgame-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) std::abort();
        return std::string(made);
    }();
    return dir;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n <= 0) std::abort();
        data += n;
        size -= static_cast<size_t>(n);
    }
    close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet;
    const std::string path = ScratchDir() + "/prefs.kv";
    WriteFile(path, data, size);
    {
        engine::KeyValueStore store(path);
        const bool loaded = store.Load();
        if (loaded != (store.LastLoad() == engine::KeyValueStore::LoadResult::Loaded)) std::abort();
        if (loaded) {
            store.SetInt("fuzz-mark", 1);
            store.DeleteKey("fuzz-mark");
            if (!store.Save()) std::abort();
            engine::KeyValueStore again(path);
            if (!again.Load() || again.Size() != store.Size()) std::abort();
        } else if (store.LastLoad() != engine::KeyValueStore::LoadResult::Damaged || store.Size() != 0) {
            std::abort();
        }
    }
    unlink(path.c_str());
    unlink((path + ".damaged-1").c_str());
    return 0;
}
