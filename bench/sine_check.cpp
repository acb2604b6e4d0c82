// Checks the plug-ins' sine (dsp/sine.c) against MPFR's correctly rounded
// sine, and the C library's sine beside it, over the arguments the engines
// use. Run once by hand (see bench/README.md); `sine_check table` writes
// dsp/sine_table.h.
//
//   sine_check COUNT [THREADS [SEED]]   COUNT arguments, in the mix below
//   sine_check table             the table of sin and cos of j/64
#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dsp/sine.h"

namespace {

// This is the double nearest pi, not pi itself, so nonzero products with it land close to
// multiples of pi without hitting them.
constexpr double kPi = 3.141592653589793;

void printTable()
{
    std::printf("/* sin(j/64) and cos(j/64) for j = 0 to 51, each as a double and the\n"
                " * double nearest the rest: made by bench/sine_check table. */\n"
                "static const double sineTable[52][4] = {\n");
    mpfr_t a, s, c, rest;
    // 300 bits leave the rest far more than 53 good bits once the leading double is taken off. The
    // variadic list ends at a null pointer, which must be cast to the argument type.
    mpfr_inits2(300, a, s, c, rest, (mpfr_ptr)nullptr);
    for (int j = 0; j < 52; j++) {
        mpfr_set_si(a, j, MPFR_RNDN);
        mpfr_div_ui(a, a, 64, MPFR_RNDN);
        mpfr_sin_cos(s, c, a, MPFR_RNDN);
        double parts[4];
        for (int i = 0; i < 2; i++) {
            mpfr_ptr value = i == 0 ? s : c;
            parts[2 * i] = mpfr_get_d(value, MPFR_RNDN);
            // The subtraction is exact at this precision, because the double holds the top bits
            // and only lower ones remain. For j = 0 the row comes out as 0, 0, 1, 0.
            mpfr_sub_d(rest, value, parts[2 * i], MPFR_RNDN);
            parts[2 * i + 1] = mpfr_get_d(rest, MPFR_RNDN);
        }
        // Hexadecimal floats carry every bit, so the table compiles to exactly these doubles.
        std::printf("    {%a, %a, %a, %a},\n", parts[0], parts[1], parts[2], parts[3]);
    }
    std::printf("};\n");
    mpfr_clears(a, s, c, rest, (mpfr_ptr)nullptr);
}

// The error of y in units in the last place of the true sine of x.
double ulpError(double x, double y)
{
    mpfr_t exact, diff;
    mpfr_inits2(200, exact, diff, (mpfr_ptr)nullptr);
    mpfr_set_d(exact, x, MPFR_RNDN);
    mpfr_sin(exact, exact, MPFR_RNDN);
    mpfr_sub_d(diff, exact, y, MPFR_RNDN);
    mpfr_abs(diff, diff, MPFR_RNDN);
    // Below 2^-1022 the doubles get no finer, so holding e at -1021 keeps the unit at 2^-1074.
    int e = std::max(mpfr_get_exp(exact), -1021L); // |exact| in [2^(e-1), 2^e)
    // Dividing by the unit 2^(e-53): a sine of 0.75 has e = 0, so a difference of 2^-54 becomes
    // 0.5 ulp.
    mpfr_mul_2si(diff, diff, 53 - e, MPFR_RNDN);
    double error = mpfr_get_d(diff, MPFR_RNDN);
    mpfr_clears(exact, diff, (mpfr_ptr)nullptr);
    return error;
}

// The arguments, by kind: what each engine hands the sine.
enum Kind { kShaper, kModulation, kModulationFar, kNearMultiples, kWide, kKinds };
// Indexed by Kind, so the order must follow the enum.
const char *const kKindNames[kKinds] = {
    "glistra shaper: pi D u, |u| <= 4 (uniform in [-4pi, 4pi])",
    "pulsane: omega c for a run of up to 10 minutes (uniform in [0, 2^16])",
    "pulsane: longer runs (uniform in [2^16, 2^26])",
    "multiples of pi/2 as the engines compute them, and their neighbours",
    "log-uniform magnitudes 2^-30 to 2^26, both signs",
};

double argument(Kind kind, std::mt19937_64 &random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    switch (kind) {
    case kShaper:
        return (unit(random) * 2 - 1) * 4 * kPi;
    case kModulation:
        return unit(random) * 65536.0;
    case kModulationFar:
        return 65536.0 + unit(random) * (67108864.0 - 65536.0);
    case kNearMultiples: {
        // omega c at a quarter period: rate 2 pi / rate / rate... as the
        // engine forms them: n (pi / 2) in doubles, then up to 4 steps away.
        const int64_t n = int64_t(random() % 4000000) - 2000000;
        // n runs from -2000000 to 1999999, so |x| stays below about 3.15 million, well inside
        // 2^26.
        double x = double(n) * (kPi * 0.5);
        if (random() & 1)
            x = double(n) * kPi * 0.5;
        // The range is -4 to 4; 0 keeps the multiple itself. Steps away from n = 0 give subnormal
        // arguments.
        const int steps = int(random() % 9) - 4;
        for (int i = 0; i < std::abs(steps); i++)
            x = std::nextafter(x, steps > 0 ? INFINITY : -INFINITY);
        return x;
    }
    default: {
        // Drawing the exponent uniformly gives every octave the same weight, so tiny arguments
        // come up as often as huge ones.
        const double magnitude = std::exp2(-30.0 + unit(random) * 56.0);
        return random() & 1 ? magnitude : -magnitude;
    }
    }
}

struct Tally {
    uint64_t count = 0, ownWrong = 0, libraryWrong = 0, disagree = 0;
    double ownWorst = 0, libraryWorst = 0, ownWorstAt = 0, libraryWorstAt = 0;
    // Counts add up, while a worst error moves together with its argument; on a tie the one
    // already held stays.
    void add(const Tally &o)
    {
        count += o.count, ownWrong += o.ownWrong, libraryWrong += o.libraryWrong, disagree += o.disagree;
        if (o.ownWorst > ownWorst)
            ownWorst = o.ownWorst, ownWorstAt = o.ownWorstAt;
        if (o.libraryWorst > libraryWorst)
            libraryWorst = o.libraryWorst, libraryWorstAt = o.libraryWorstAt;
    }
};

// Each worker draws its share of arguments, tests them in pairs and keeps private tallies, which
// it merges once at its end. The report is printed after all workers have joined, so it reads the
// totals without the lock.
void check(uint64_t count, unsigned threads, uint64_t seed)
{
    std::vector<Tally> tallies(kKinds);
    std::mutex lock;
    std::atomic<uint64_t> done{0};
    auto work = [&](unsigned index) {
        // Every worker gets its own stream: seed 1 with two threads uses 1000 and 1001. Repeating
        // a run therefore takes the same count, thread count and seed.
        std::mt19937_64 random(seed * 1000 + index);
        std::vector<Tally> mine(kKinds);
        mpfr_t value;
        mpfr_init2(value, 53);
        // The first workers take the remainder: 10 arguments on 3 threads are split 4, 3, 3.
        const uint64_t share = count / threads + (index < count % threads);
        for (uint64_t i = 0; i < share; i += 2) {
            double x[2];
            Kind kinds[2];
            for (int l = 0; l < 2; l++) {
                // Pairs overlap in kind (0 1, 1 2, 2 3, 3 4, 4 0), so each kind passes through
                // both lanes of sinePair.
                kinds[l] = Kind((i / 2 + l) % kKinds);
                x[l] = argument(kinds[l], random);
            }
            double own[2];
            _mm_storeu_pd(own, sinePair(_mm_loadu_pd(x)));
            // With an odd share the last pair is computed whole, but only its first lane is
            // counted.
            for (int l = 0; l < 2 && i + l < share; l++) {
                // At 53 bits the argument fits exactly, and MPFR's rounding of the sine is already
                // the rounding to double.
                mpfr_set_d(value, x[l], MPFR_RNDN);
                mpfr_sin(value, value, MPFR_RNDN);
                const double exact = mpfr_get_d(value, MPFR_RNDN);
                const double library = std::sin(x[l]);
                Tally &t = mine[kinds[l]];
                t.count++;
                // Comparing bytes also tells +0 from -0, which == would not.
                if (std::memcmp(&own[l], &library, sizeof(double)) != 0)
                    t.disagree++;
                if (std::memcmp(&own[l], &exact, sizeof(double)) != 0) {
                    t.ownWrong++;
                    // Only misses pay for the 200-bit sine, so the worst error stays 0 when every
                    // result is correctly rounded.
                    const double e = ulpError(x[l], own[l]);
                    if (e > t.ownWorst)
                        t.ownWorst = e, t.ownWorstAt = x[l];
                }
                if (std::memcmp(&library, &exact, sizeof(double)) != 0) {
                    t.libraryWrong++;
                    const double e = ulpError(x[l], library);
                    if (e > t.libraryWorst)
                        t.libraryWorst = e, t.libraryWorstAt = x[l];
                }
            }
            // Worker 0 alone reports, once every 2^20 arguments, taking the others to be as far
            // along as itself.
            if ((i & 0xfffff) == 0 && index == 0)
                std::fprintf(stderr, "\r%.1f%%", 100.0 * double(done.load() + i * threads) / double(count));
        }
        done += share;
        mpfr_clear(value);
        // MPFR may keep cached constants per thread, so they are released by the thread that built
        // them.
        mpfr_free_cache();
        std::lock_guard guard(lock);
        for (int k = 0; k < kKinds; k++)
            tallies[k].add(mine[k]);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; t++)
        pool.emplace_back(work, t);
    // The workers hold references to this function's locals, so all must finish before it goes on.
    for (auto &t : pool)
        t.join();
    std::fprintf(stderr, "\n");

    Tally all;
    for (int k = 0; k < kKinds; k++) {
        const Tally &t = tallies[k];
        all.add(t);
        std::printf("%s\n  %" PRIu64 " arguments; own sine: %" PRIu64 " not correctly rounded, worst %.4f ulp"
                    " (at %a); C library: %" PRIu64 " not correctly rounded, worst %.4f ulp (at %a); the two differ"
                    " on %" PRIu64 "\n",
                    kKindNames[k], t.count, t.ownWrong, t.ownWorst, t.ownWorstAt, t.libraryWrong, t.libraryWorst,
                    t.libraryWorstAt, t.disagree);
    }
    std::printf("all: %" PRIu64 " arguments; own sine: %" PRIu64 " (%.2e) not correctly rounded, worst %.4f ulp;"
                " C library: %" PRIu64 " (%.2e) not correctly rounded, worst %.4f ulp\n",
                all.count, all.ownWrong, double(all.ownWrong) / double(all.count), all.ownWorst, all.libraryWrong,
                double(all.libraryWrong) / double(all.count), all.libraryWorst);
}

} // namespace

int main(int argc, char **argv)
{
    // Tested first, since the word would otherwise be parsed as a count.
    if (argc == 2 && std::string(argv[1]) == "table") {
        printTable();
        return 0;
    }
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: sine_check COUNT [THREADS [SEED]] | sine_check table\n");
        return 2;
    }
    // Two threads and seed 1 are the defaults.
    check(std::stoull(argv[1]), argc >= 3 ? unsigned(std::stoul(argv[2])) : 2, argc == 4 ? std::stoull(argv[3]) : 1);
    return 0;
}
