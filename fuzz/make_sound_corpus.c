// SPDX-License-Identifier: MIT
// Writes the seeds of the sound_cut target: short tones in each format the
// sound library writes, behind a control block. The seeds are kept in the
// repository; rebuild and rerun only when they change:
//   cc fuzz/make_sound_corpus.c -o /tmp/make_sound_corpus -lsndfile -lm &&
//   /tmp/make_sound_corpus fuzz/corpus/sound_cut
#include <math.h>
#include <sndfile.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const struct {
    const char* name;
    int format;
    int channels;
    int frames;
    unsigned char output;  // the control block's last byte
} kSeeds[] = {
    {"flac16", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 2400, 0},
    {"flac24_to_mp3", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 1200, 8},
    {"aiff_float", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 1, 800, 0},
    {"aiff8_to_wav", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 2, 1600, 1},
    {"caf24_to_flac", SF_FORMAT_CAF | SF_FORMAT_PCM_24, 1, 400, 2},
    {"w64_to_ogg", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 1, 1600, 6},
    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 2400, 0},
    {"opus_to_caf", SF_FORMAT_OGG | SF_FORMAT_OPUS, 1, 2400, 5},
    {"mp3_to_aiff", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 2400, 3},
    {"au_ulaw_to_opus", SF_FORMAT_AU | SF_FORMAT_ULAW, 1, 1600, 7},
};

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    // from 100, fade-in 50, head blank 20, length 250, fade-out 50, tail blank 20
    const unsigned short kTimes[6] = {100, 50, 20, 250, 50, 20};
    for (size_t k = 0; k < sizeof kSeeds / sizeof kSeeds[0]; ++k) {
        const char* tmp = "/tmp/sound_seed";
        SF_INFO info = {0};
        info.samplerate = 8000;
        info.channels = kSeeds[k].channels;
        info.format = kSeeds[k].format;
        SNDFILE* f = sf_open(tmp, SFM_WRITE, &info);
        if (!f) {
            fprintf(stderr, "%s: %s\n", kSeeds[k].name, sf_strerror(NULL));
            return 1;
        }
        for (int i = 0; i < kSeeds[k].frames; ++i) {
            float s[2];
            for (int c = 0; c < info.channels; ++c)
                s[c] = (float)(0.4 * sin(2 * M_PI * (440 + 110 * c) * i / 8000.0));
            sf_writef_float(f, s, 1);
        }
        sf_close(f);
        FILE* in = fopen(tmp, "rb");
        char path[4096];
        snprintf(path, sizeof path, "%s/%s", argv[1], kSeeds[k].name);
        FILE* out = fopen(path, "wb");
        unsigned char control[16] = {0};
        for (int t = 0; t < 6; ++t) {
            control[3 + 2 * t] = (unsigned char)(kTimes[t] & 0xFF);
            control[4 + 2 * t] = (unsigned char)(kTimes[t] >> 8);
        }
        control[15] = kSeeds[k].output;
        fwrite(control, 1, sizeof control, out);
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, in)) > 0)
            fwrite(buf, 1, n, out);
        fclose(in);
        fclose(out);
    }
    remove("/tmp/sound_seed");
    return 0;
}
