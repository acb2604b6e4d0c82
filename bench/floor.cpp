// The floor of a whole-file job: read a file in 64k-frame blocks, scale every
// sample, write it out, through the same audio library as xfm. Nothing that
// processes a whole file through that library can be faster.
#include <sndfile.h>

#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: floor IN OUT\n");
        return 2;
    }
    SF_INFO info{};
    SNDFILE *in = sf_open(argv[1], SFM_READ, &info);
    if (!in) {
        std::fprintf(stderr, "floor: %s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    SF_INFO outInfo = info;
    SNDFILE *out = sf_open(argv[2], SFM_WRITE, &outInfo);
    if (!out) {
        std::fprintf(stderr, "floor: %s: %s\n", argv[2], sf_strerror(nullptr));
        return 1;
    }
    std::vector<float> block(65536 * std::size_t(info.channels));
    while (sf_count_t n = sf_readf_float(in, block.data(), 65536)) {
        for (sf_count_t i = 0; i < n * info.channels; i++)
            block[i] *= 0.5f;
        sf_writef_float(out, block.data(), n);
    }
    sf_close(in);
    return sf_close(out) == 0 ? 0 : 1;
}
