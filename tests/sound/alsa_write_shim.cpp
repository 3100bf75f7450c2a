// Preloaded into the program (LD_PRELOAD) in front of ALSA's snd_pcm_writei:
// - with TW_ALSA_WRITE_LOG set, notes the time (CLOCK_MONOTONIC, ns) and the
//   size of every block of samples handed to the device, one line each;
// - with TW_ALSA_WRITE_FAIL set, every write fails as when the device has
//   gone away (a USB card pulled out);
// - with TW_ALSA_WRITE_HANG set, no write ever returns, as when the device
//   has stopped taking samples.
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using WriteFn = snd_pcm_sframes_t (*)(snd_pcm_t*, const void*, snd_pcm_uframes_t);

extern "C" snd_pcm_sframes_t snd_pcm_writei(snd_pcm_t* pcm, const void* buffer,
                                            snd_pcm_uframes_t frames) {
    static const auto real = reinterpret_cast<WriteFn>(dlsym(RTLD_NEXT, "snd_pcm_writei"));
    static FILE* const log = [] {
        const char* path = std::getenv("TW_ALSA_WRITE_LOG");
        return path ? std::fopen(path, "a") : nullptr;
    }();
    static const bool fail = std::getenv("TW_ALSA_WRITE_FAIL") != nullptr;
    static const bool hang = std::getenv("TW_ALSA_WRITE_HANG") != nullptr;
    if (log) {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(log, "%lld %lu\n", now.tv_sec * 1000000000LL + now.tv_nsec,
                     static_cast<unsigned long>(frames));
        std::fflush(log);
    }
    while (hang) pause();
    return fail ? -ENODEV : real(pcm, buffer, frames);
}
