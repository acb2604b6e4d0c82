// The proof of the maths functions of dsp/ against MPFR, run by hand (nice'd;
// it takes hours) and reported in bench/README.md; ctest holds a seeded
// sample of the same kinds, the hard cases and the settings' domains.
//
//   maths_check sine COUNT [THREADS [SEED]]  COUNT sine arguments of the
//                                            engines' kinds (and a fifth as
//                                            many cosines), every lane width
//                                            and the C library against MPFR
//   maths_check domains [THREADS]            the settings' domains, wider
//                                            than ctest takes them
//   maths_check closest                      the double closest to a
//                                            multiple of pi/2 in every
//                                            binade from 1 up, as
//                                            tests/reduction_worst_cases.h
//   maths_check tables                       dsp/maths_tables.c
#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dsp/logarithm.h"
#include "dsp/power.h"
#include "dsp/sine.h"
#include "tests/maths_domains.h"
#include "tests/maths_reference.h"

extern "C" {
// A function type, so the next line can declare the three lane variants at once. As used below,
// each overwrites its values in place, with quarterTurns 0 giving the sine and 1 the cosine.
typedef void SineLanes(double *values, int32_t count, int quarterTurns);
SineLanes sinesTwoLanes, sinesFourLanes, sinesEightLanes;

// The second step, counted on each thread: the program is linked with
// --wrap=accurateSine.
double __real_accurateSine(double x, int quarterTurns);
// One counter per thread needs no locking, and it only grows: checkSine reads it before and after
// a call and takes the difference, which holds because that call runs on the reading thread.
thread_local uint64_t secondSteps = 0;
// With --wrap the linker sends undefined references to accurateSine here and resolves
// __real_accurateSine to the real definition. Both names need C linkage and the signature of
// accurateSine, and the result must pass through unchanged, or the check would no longer test what
// the engines run.
double __wrap_accurateSine(double x, int quarterTurns)
{
    secondSteps++;
    return __real_accurateSine(x, quarterTurns);
}
}

namespace {

using xfm::test::Function;

// Stricter than ==, since 0.0 and -0.0 count as different, yet two NaNs match whatever their sign
// or payload.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// ---- sine COUNT: the arguments, by kind ----

enum Kind { kShaper, kModulation, kModulationFar, kNearQuarterTurns, kWide, kAny, kKinds };
// Indexed by Kind, so the order here must follow the enumeration, whose last entry, kKinds, is the
// number of kinds.
const char *const kKindNames[kKinds] = {
    "glistra's shaper: pi D u, uniform in [-4 pi, 4 pi]",
    "pulsane: omega c, uniform in [0, 2^16]",
    "pulsane: omega c, uniform in [2^16, 2^31]",
    "multiples of pi/2 as the engines form them, and neighbours",
    "log-uniform magnitudes 2^-30 to 2^40, both signs",
    "any double (uniform bit patterns)",
};

// Draws one argument of the given kind. The kinds consume different numbers of draws, so changing
// one kind shifts all that a thread generates after it, even under the same seed.
double argument(Kind kind, std::mt19937_64 &random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    switch (kind) {
    case kShaper:
        return (unit(random) * 2 - 1) * 4 * 3.141592653589793;
    case kModulation:
        return unit(random) * 65536.0;
    case kModulationFar:
        return 65536.0 + unit(random) * (2147483648.0 - 65536.0);
    case kNearQuarterTurns: {
        // n pi/2 in doubles, or omega c at a quarter period of a rate the
        // dialog sets, then up to 4 units in the last place away.
        double x;
        // An even split between plain multiples, with n from -4,000,000 to 3,999,999, and whole
        // frame numbers multiplied by omega.
        if (random() & 1) {
            const int64_t n = int64_t(random() % 8000000) - 4000000;
            x = random() & 1 ? double(n) * (3.141592653589793 * 0.5) : double(n) * 3.141592653589793 * 0.5;
        } else {
            static const double rates[] = {8000, 11025, 22050, 44100, 48000, 96000, 192000};
            const double rate = rates[random() % 7];
            // Whole steps of 1/30,000 Hz, from about 0.0000333 Hz up to 20 Hz.
            const double hertz = double(1 + random() % 600000) * 3.333333333333334e-05;
            const double omega = hertz * 6.283185307179586 / rate, period = rate / hertz;
            const double quarter = double(1 + random() % 4096);
            // The product lands near quarter times pi/2, at a whole frame at most two away from
            // the rounded one. At 5 Hz and 44,100 Hz a period is 8820 frames, so quarter 1 gives a
            // frame from 2203 to 2207.
            x = omega * std::round(quarter * period / 4 + double(int(random() % 5) - 2));
        }
        // From -4 to 4 steps, each to the adjacent double; 0 leaves x as it was formed.
        const int steps = int(random() % 9) - 4;
        for (int i = 0; i < std::abs(steps); i++)
            x = std::nextafter(x, steps > 0 ? INFINITY : -INFINITY);
        return x;
    }
    case kWide:
        return std::exp2(-30.0 + unit(random) * 70.0) * (random() & 1 ? -1 : 1);
    default: {
        // Every bit pattern can occur, subnormals, infinities and NaNs included. About one in 2048
        // has the exponent field all ones and is nearly always a NaN, which is why sameBits has to
        // accept NaN against NaN.
        const uint64_t bits = random();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        return x;
    }
    }
}

// Results for one function and one kind, kept so that the tallies of several threads can be added
// up. The wrong counts go up by argument, the second steps by whole batch.
struct Tally {
    uint64_t count = 0, twoWrong = 0, fourWrong = 0, eightWrong = 0, libraryWrong = 0;
    uint64_t twoSecondSteps = 0, fourSecondSteps = 0, eightSecondSteps = 0;
    // Errors are in units in the last place. ownWorst covers all lane widths together, and
    // libraryWorstAt is the argument that gave libraryWorst, so the two must change together.
    double ownWorst = 0, libraryWorst = 0, libraryWorstAt = 0;
    void add(const Tally &o)
    {
        count += o.count, twoWrong += o.twoWrong, fourWrong += o.fourWrong, eightWrong += o.eightWrong;
        libraryWrong += o.libraryWrong;
        twoSecondSteps += o.twoSecondSteps, fourSecondSteps += o.fourSecondSteps;
        eightSecondSteps += o.eightSecondSteps;
        ownWorst = std::max(ownWorst, o.ownWorst);
        // The strict comparison keeps the argument already held when two errors are equal.
        if (o.libraryWorst > libraryWorst)
            libraryWorst = o.libraryWorst, libraryWorstAt = o.libraryWorstAt;
    }
};

// AVX2 and FMA are separate processor features, so both are asked for; calling the four-lane code
// without them could stop the program with an illegal instruction.
bool fourLanesUsable()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

bool eightLanesUsable()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}

// Splits count over the threads, each with its own generator, buffers and tallies, and merges the
// tallies as each thread ends. Every result is compared bit for bit with the MPFR reference.
// Misrounded arguments and progress go to stderr and the summary to stdout, so the two can be
// redirected apart.
void checkSine(uint64_t count, unsigned threads, uint64_t seed)
{
    // [function][kind]
    std::vector<std::vector<Tally>> tallies(2, std::vector<Tally>(kKinds));
    std::mutex lock;
    std::atomic<uint64_t> done{0};
    const bool four = fourLanesUsable(), eight = eightLanesUsable();
    auto work = [&](unsigned index) {
        // Threads get different seeds while there are no more than 1000 of them. Repeating a run
        // takes the same COUNT and THREADS as well as the seed, since the shares depend on both.
        std::mt19937_64 random(seed * 1000 + index);
        std::vector<std::vector<Tally>> mine(2, std::vector<Tally>(kKinds));
        // The first count % threads workers take one more: 10 arguments over 3 threads are shared
        // as 4, 3 and 3.
        const uint64_t share = count / threads + (index < count % threads);
        const std::size_t batch = 4096;
        std::vector<double> x(batch), two(batch), fours(batch), eights(batch);
        std::vector<Kind> kinds(batch);
        for (uint64_t first = 0; first < share; first += batch) {
            const std::size_t n = std::size_t(std::min<uint64_t>(batch, share - first));
            // One kind a batch, so that the second steps can be told by kind.
            const Kind kind = Kind((first / batch) % kKinds);
            // Kinds repeat every 6 batches and cosines every 5. As 5 and 6 have no common factor,
            // each kind gets its cosines in turn: batches 0, 5, 10, 15, 20 and 25 are six
            // different kinds. A thread needs 26 batches to reach them all.
            for (std::size_t i = 0; i < n; i++) {
                kinds[i] = kind;
                x[i] = argument(kind, random);
            }
            // Every fifth batch takes the cosine too.
            for (int quarterTurns = 0; quarterTurns < ((first / batch) % 5 == 0 ? 2 : 1); quarterTurns++) {
                // The lane functions overwrite their input, so each works on a fresh copy and x
                // stays intact for the reference, the C library and the cosine pass.
                std::copy(x.begin(), x.begin() + long(n), two.begin());
                std::copy(x.begin(), x.begin() + long(n), fours.begin());
                std::copy(x.begin(), x.begin() + long(n), eights.begin());
                Tally &batchTally = mine[std::size_t(quarterTurns)][kind];
                uint64_t before = secondSteps;
                sinesTwoLanes(two.data(), int32_t(n), quarterTurns);
                batchTally.twoSecondSteps += secondSteps - before;
                before = secondSteps;
                // Without the instructions the buffer still holds the arguments, not sines; the
                // same flag has to guard the comparison further down. The step difference is then
                // simply 0.
                if (four)
                    sinesFourLanes(fours.data(), int32_t(n), quarterTurns);
                batchTally.fourSecondSteps += secondSteps - before;
                before = secondSteps;
                if (eight)
                    sinesEightLanes(eights.data(), int32_t(n), quarterTurns);
                batchTally.eightSecondSteps += secondSteps - before;
                const Function function = quarterTurns ? Function::cosine : Function::sine;
                for (std::size_t i = 0; i < n; i++) {
                    const double exact = xfm::test::reference(function, x[i]);
                    const double library = quarterTurns ? std::cos(x[i]) : std::sin(x[i]);
                    Tally &t = mine[std::size_t(quarterTurns)][kinds[i]];
                    // Counted once per argument whatever the number of lane widths, so it is the
                    // denominator for all the rates printed.
                    t.count++;
                    // Our error itself, on every eighth argument (it takes
                    // MPFR again, at more bits).
                    if (i % 8 == 0)
                        t.ownWorst = std::max(t.ownWorst, xfm::test::ulpError(function, x[i], two[i]));
                    if (!sameBits(two[i], exact)) {
                        t.twoWrong++;
                        // Taken again here because the sampling above sees one index in eight and
                        // only the two-lane result, while a misrounded value must reach ownWorst
                        // at any index.
                        t.ownWorst = std::max(t.ownWorst, xfm::test::ulpError(function, x[i], two[i]));
                        std::fprintf(stderr, "\nnot correctly rounded (two lanes): %a\n", x[i]);
                    }
                    if (four && !sameBits(fours[i], exact)) {
                        t.fourWrong++;
                        t.ownWorst = std::max(t.ownWorst, xfm::test::ulpError(function, x[i], fours[i]));
                        std::fprintf(stderr, "\nnot correctly rounded (four lanes): %a\n", x[i]);
                    }
                    if (eight && !sameBits(eights[i], exact)) {
                        t.eightWrong++;
                        t.ownWorst = std::max(t.ownWorst, xfm::test::ulpError(function, x[i], eights[i]));
                        std::fprintf(stderr, "\nnot correctly rounded (eight lanes): %a\n", x[i]);
                    }
                    if (!sameBits(library, exact)) {
                        t.libraryWrong++;
                        // A result that matches the reference is not measured, so libraryWorst
                        // stays 0 for a kind in which the library never misses.
                        const double e = xfm::test::ulpError(function, x[i], library);
                        if (e > t.libraryWorst)
                            t.libraryWorst = e, t.libraryWorstAt = x[i];
                    }
                }
            }
            // Shared by all workers for the progress figure, which only thread 0 prints, so the
            // last percentage shown can be below 100. Cosines are not counted in it.
            done += n;
            if (index == 0)
                std::fprintf(stderr, "\r%.2f%%", 100.0 * double(done.load()) / double(count));
        }
        // The only use of the lock: each worker takes it once, after its last batch, so the
        // checking itself never waits.
        std::lock_guard guard(lock);
        for (int f = 0; f < 2; f++)
            for (int k = 0; k < kKinds; k++)
                tallies[std::size_t(f)][std::size_t(k)].add(mine[std::size_t(f)][std::size_t(k)]);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; t++)
        pool.emplace_back(work, t);
    // After the joins no worker can touch tallies, so the report below reads them without the
    // lock.
    for (auto &t : pool)
        t.join();
    std::fprintf(stderr, "\n");

    std::printf("seed %" PRIu64 ", four lanes %s, eight lanes %s\n", seed, four ? "checked" : "not available here",
                eight ? "checked" : "not available here");
    // The first index is the quarterTurns value the workers used: 0 for sine, 1 for cosine.
    for (int f = 0; f < 2; f++) {
        Tally all;
        for (int k = 0; k < kKinds; k++) {
            // A small COUNT leaves some kinds without arguments; the divisors below are at least
            // 1, so their rates print as 0 and not as NaN.
            const Tally &t = tallies[std::size_t(f)][std::size_t(k)];
            all.add(t);
            std::printf("%s, %s\n  %" PRIu64 " arguments; ours not correctly rounded: %" PRIu64 " (two lanes), %" PRIu64
                        " (four lanes), %" PRIu64 " (eight lanes); second steps %.2e (two lanes), %.2e (four lanes), "
                        "%.2e (eight lanes); C library: %" PRIu64 " (%.2e), worst %.4f ulp at %a\n",
                        f ? "cos" : "sin", kKindNames[k], t.count, t.twoWrong, t.fourWrong, t.eightWrong,
                        double(t.twoSecondSteps) / double(std::max<uint64_t>(t.count, 1)),
                        double(t.fourSecondSteps) / double(std::max<uint64_t>(t.count, 1)),
                        double(t.eightSecondSteps) / double(std::max<uint64_t>(t.count, 1)), t.libraryWrong,
                        double(t.libraryWrong) / double(std::max<uint64_t>(t.count, 1)), t.libraryWorst,
                        t.libraryWorstAt);
        }
        std::printf("%s, all: %" PRIu64 " arguments; ours not correctly rounded: %" PRIu64 ", %" PRIu64 " and %" PRIu64
                    " (worst error %.10f ulp, on every eighth argument); C library: %" PRIu64
                    " (%.2e), worst %.4f ulp\n",
                    f ? "cos" : "sin", all.count, all.twoWrong, all.fourWrong, all.eightWrong, all.ownWorst,
                    all.libraryWrong,
                    double(all.libraryWrong) / double(std::max<uint64_t>(all.count, 1)), all.libraryWorst);
    }
}

// ---- domains: the settings' domains, wider than ctest ----

struct DomainCheck {
    std::string name;
    Function function;
    std::function<void(const std::function<void(double)> &)> each; // calls back with every argument
};

// The leading :: selects the functions of dsp/ in the global namespace. A value added to Function
// needs its own case, or it would be evaluated as powerOfTwo.
double evaluate(Function f, double x)
{
    switch (f) {
    case Function::sine: return ::sine(x);
    case Function::cosine: return ::cosine(x);
    case Function::powerOfTen: return ::powerOfTen(x);
    case Function::logarithmTen: return ::logarithmTen(x);
    default: return ::powerOfTwo(x);
    }
}

// Builds the list of checks first, as functions that produce arguments on demand, then runs them
// one by one over the threads. A last pass on one thread covers the int32 values that the first
// two ranges leave out.
void checkDomains(unsigned threads)
{
    std::vector<DomainCheck> checks;
    // corvane's weights for every int32 cut whose power is neither 0 nor
    // infinite (beyond, it is exactly one of them: checked below).
    checks.push_back({"corvane weights, cuts -6,700,000 to 6,700,000", Function::powerOfTen, [](auto &&call) {
                          // The exponent runs from 335 down to -335, past both ends of what a
                          // double can hold as a power of ten; cut 15,000 gives -0.75. The closing
                          // pass repeats this expression and these limits, so all three places
                          // must change together.
                          for (int32_t cut = -6700000; cut <= 6700000; cut++)
                              call(cut * (1.0 / 15000) * -0.75);
                      }});
    checks.push_back({"duvetta peak gains, gains -66,000 to 66,240", Function::powerOfTen, [](auto &&call) {
                          // The factor comes to 0.005 per unit around gain 120, which gives
                          // exponent 0. The limits lie 66,120 units either side of it, at
                          // exponents of about -330.6 and 330.6.
                          for (int32_t gain = -66000; gain <= 66240; gain++)
                              call(((double)gain - 120.0) * 0.008333333333333333 * 0.6000000000000001);
                      }});
    checks.push_back({"glistra shaper scales, drives -10^7 to 10^7, mono and stereo", Function::sine, [](auto &&call) {
                          // Two arguments per drive, since the two forms differ from about the
                          // eighth digit and so round to different doubles. Drive 20,000 gives
                          // about 0.9 pi in both.
                          for (int32_t drive = -10000000; drive <= 10000000; drive++) {
                              call(3.141592653589793 * (0.3 + 3e-05 * drive));
                              call(3.141592653589793 * (0.30000001192092896 + 3.0000001192092897e-05 * drive));
                          }
                      }});
    for (Function f : {Function::sine, Function::cosine})
        checks.push_back({std::string("corvane bands at every rate 1 to 1,000,000 Hz, ") +
                              (f == Function::sine ? "sin" : "cos"),
                          f, [](auto &&call) {
                              static const int16_t bands[] = {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
                              // Only bands below half the rate are passed on, so the arguments
                              // stay under pi. At 100 Hz that leaves just 31, from 44,100 Hz all
                              // ten, and at 62 Hz or less none.
                              for (int32_t rate = 1; rate <= 1000000; rate++)
                                  for (int16_t band : bands)
                                      if (2 * int32_t(band) < rate)
                                          call(2.0 * 3.141592653589793 * band / rate);
                          }});
    for (const xfm::test::MathsDomain &d : xfm::test::mathsDomains()) {
        const Function f = d.function == xfm::test::MathsFunction::sine           ? Function::sine
                           : d.function == xfm::test::MathsFunction::cosine       ? Function::cosine
                           : d.function == xfm::test::MathsFunction::powerOfTen   ? Function::powerOfTen
                           : d.function == xfm::test::MathsFunction::logarithmTen ? Function::logarithmTen
                                                                                  : Function::powerOfTwo;
        // The stored lambda refers to d and is first called in the loop below, so the domains have
        // to outlive this one.
        checks.push_back({d.name + " (as in ctest)", f, [&d](auto &&call) {
                              for (double v : d.arguments())
                                  call(v);
                          }});
    }

    for (const DomainCheck &check : checks) {
        // The list is local to one check, so its memory is freed before the next is built. The
        // shaper check alone holds 40,000,002 doubles.
        std::vector<double> arguments;
        check.each([&](double v) { arguments.push_back(v); });
        std::atomic<uint64_t> wrong{0};
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; t++)
            pool.emplace_back([&, t] {
                // Each thread takes every threads-th argument, which spreads slow stretches of the
                // range evenly. The list is only read here and needs no lock.
                for (std::size_t i = t; i < arguments.size(); i += threads) {
                    const double mine = evaluate(check.function, arguments[i]);
                    // The count goes up only on a mismatch, as && stops before it otherwise. It
                    // covers all of them, but only the first five are printed.
                    if (!sameBits(mine, xfm::test::reference(check.function, arguments[i])) && wrong++ < 5)
                        std::printf("  not correctly rounded: %a\n", arguments[i]);
                }
            });
        for (auto &t : pool)
            t.join();
        std::printf("%s: %zu values, not correctly rounded %" PRIu64 "\n", check.name.c_str(), arguments.size(),
                    wrong.load());
        // The next check can run for a long time, so its predecessor's line is pushed out now,
        // even into a file or pipe.
        std::fflush(stdout);
    }

    // Beyond those cuts and gains every int32 gives 0 or infinity.
    uint64_t outside = 0, wrong = 0;
    // The counter is 64 bits wide because an int32_t could not go past INT32_MAX to end the loop.
    for (int64_t v = INT32_MIN; v <= INT32_MAX; v++) {
        if (v < -6700000 || v > 6700000) {
            outside++;
            const double w = ::powerOfTen(int32_t(v) * (1.0 / 15000) * -0.75);
            // The cut's exponent has the opposite sign, so large positive cuts must give 0 and
            // large negative ones infinity. For the gains below it is the other way round. A value
            // outside both ranges, such as 7,000,000, is tested and counted twice.
            wrong += v > 0 ? w != 0.0 : w != INFINITY;
        }
        if (v < -66000 || v > 66240) {
            outside++;
            const double p = ::powerOfTen(((double)v - 120.0) * 0.008333333333333333 * 0.6000000000000001);
            wrong += v < 0 ? p != 0.0 : p != INFINITY;
        }
    }
    std::printf("every other int32 cut and gain: %" PRIu64 " values, %" PRIu64 " not 0 or infinity as they must\n",
                outside, wrong);
}

// ---- closest: the worst cases of the argument reduction ----

// An MPFR number of a fixed, generous precision.
constexpr mpfr_prec_t kPrecision = 4000;
// Owns one mpfr_t, so that values can be returned and assigned without leaks. All share one
// precision, which makes a copy exact. A new Big is NaN until something is stored in it.
struct Big {
    mpfr_t v;
    Big() { mpfr_init2(v, kPrecision); }
    Big(const Big &o) : Big() { mpfr_set(v, o.v, MPFR_RNDN); }
    ~Big() { mpfr_clear(v); }
    Big &operator=(const Big &o)
    {
        mpfr_set(v, o.v, MPFR_RNDN);
        return *this;
    }
};

// Fractional part in the sense of x - floor(x). mpfr_frac keeps the sign of its argument, so a
// negative one is moved up by 1: -2.25 gives -0.25, then 0.75.
Big fractionOf(const Big &a)
{
    Big f;
    mpfr_frac(f.v, a.v, MPFR_RNDN);
    if (mpfr_sgn(f.v) < 0)
        mpfr_add_ui(f.v, f.v, 1, MPFR_RNDN);
    return f;
}

struct Closest {
    Big value;      // the least fractional part
    Big at;         // the whole number x where it is taken
    // Stays false when the range of x was empty; value and at are then NaN and must not be used.
    bool any = false;
};

// min over whole x with 0 <= x < n of frac(a x + b), a and b in [0, 1):
// the sequence climbs by a and wraps (a < 1/2), or falls by 1 - a and
// wraps; its least values lie at the ends of its runs, which are the terms
// of the same problem for the run positions, about a (or 1 - a) times as
// many: Euclid's algorithm in the shape of the three-distance theorem.
Closest leastFraction(const Big &a, const Big &b, const Big &n)
{
    Closest best;
    // The end of the recursion: a run with no wraps to look at. The callers keep their own
    // candidate in that case.
    if (mpfr_cmp_ui(n.v, 0) <= 0)
        return best;
    best.any = true;
    // x = 0 is the first candidate. It also covers the first run of the climbing case, which
    // begins there and not at a wrap.
    best.value = b;
    mpfr_set_ui(best.at.v, 0, MPFR_RNDN);
    if (mpfr_zero_p(a.v))
        return best;
    Big t, u, count;
    // With a = 0.3, b = 0.5, n = 10 the terms are .5 .8 .1 .4 .7 0 .3 .6 .9 .2. J = floor(3.2) = 3
    // wraps start runs at x = 2, 5 and 9. The inner problem has a2 = b2 = 2/3 and yields 1/3, 0
    // and 2/3, which times 0.3 are the terms .1, 0 and .2.
    if (mpfr_cmp_d(a.v, 0.5) < 0) {
        // After the j-th wrap (j = 1 .. J, J = floor(a (n - 1) + b)) the
        // first term is a frac(j a2 + b2), a2 = frac(-1/a), b2 = frac(b/a),
        // at x = ceil((j - b) / a).
        mpfr_sub_ui(t.v, n.v, 1, MPFR_RNDN);
        mpfr_mul(t.v, t.v, a.v, MPFR_RNDN);
        mpfr_add(t.v, t.v, b.v, MPFR_RNDN);
        // The new count is at most about half of n, as a is below 1/2 here and c is at most 1/2 in
        // the other branch, so the depth grows only with the logarithm of n.
        mpfr_floor(count.v, t.v);
        Big a2, b2;
        mpfr_ui_div(t.v, 1, a.v, MPFR_RNDN);
        mpfr_neg(t.v, t.v, MPFR_RNDN);
        a2 = fractionOf(t);
        mpfr_div(t.v, b.v, a.v, MPFR_RNDN);
        b2 = fractionOf(t);
        // Wraps are numbered from 1 but the inner problem counts from 0, so its offset already
        // includes one a2. The 1 is added back when the position is computed: in the example j' =
        // 1 means j = 2 and x = ceil(1.5 / 0.3) = 5.
        mpfr_add(t.v, a2.v, b2.v, MPFR_RNDN); /* j = j' + 1 */
        const Closest inner = leastFraction(a2, fractionOf(t), count);
        if (inner.any) {
            mpfr_mul(t.v, inner.value.v, a.v, MPFR_RNDN);
            if (mpfr_cmp(t.v, best.value.v) < 0) {
                best.value = t;
                mpfr_add_ui(u.v, inner.at.v, 1, MPFR_RNDN);
                mpfr_sub(u.v, u.v, b.v, MPFR_RNDN);
                mpfr_div(u.v, u.v, a.v, MPFR_RNDN);
                mpfr_ceil(best.at.v, u.v);
            }
        }
    } else {
        // The terms fall by c = 1 - a: the last before the j-th wrap (j = 0,
        // 1, ...) is at x = floor((b + j) / c), worth c frac(j A + B), A =
        // frac(1/c), B = frac(b/c), for j < n c - b; and the last term.
        Big c, A, B;
        // With a = 0.7, b = 0.5, n = 5 the terms are .5 .2 .9 .6 .3 and c = 0.3. The count is
        // ceil(1.5 - 0.5) = 1: the run ending at x = floor(0.5 / 0.3) = 1, worth 0.3 * 2/3 = 0.2.
        mpfr_ui_sub(c.v, 1, a.v, MPFR_RNDN);
        mpfr_mul(t.v, n.v, c.v, MPFR_RNDN);
        mpfr_sub(t.v, t.v, b.v, MPFR_RNDN);
        mpfr_ceil(count.v, t.v);
        mpfr_ui_div(t.v, 1, c.v, MPFR_RNDN);
        A = fractionOf(t);
        mpfr_div(t.v, b.v, c.v, MPFR_RNDN);
        B = fractionOf(t);
        const Closest inner = leastFraction(A, B, count);
        if (inner.any) {
            mpfr_mul(t.v, inner.value.v, c.v, MPFR_RNDN);
            if (mpfr_cmp(t.v, best.value.v) < 0) {
                best.value = t;
                mpfr_add(u.v, b.v, inner.at.v, MPFR_RNDN);
                mpfr_div(u.v, u.v, c.v, MPFR_RNDN);
                mpfr_floor(best.at.v, u.v);
            }
        }
        // The run still falling at x = n - 1 has not wrapped, so the inner problem leaves it out.
        // Its lowest term is the last one, frac(b - (n - 1) c), here 0.3 at x = 4.
        mpfr_sub_ui(u.v, n.v, 1, MPFR_RNDN);
        mpfr_mul(t.v, u.v, c.v, MPFR_RNDN);
        mpfr_sub(t.v, b.v, t.v, MPFR_RNDN);
        t = fractionOf(t);
        if (mpfr_cmp(t.v, best.value.v) < 0) {
            best.value = t;
            best.at = u;
        }
    }
    return best;
}

// For each exponent, finds the 53-bit significand whose multiple of alpha lies nearest a whole
// number, looking from above and from below with leastFraction, and prints it as one line of a
// header. No search over the 2^52 candidates is needed.
void findClosest()
{
    Big twoOverPi, alpha, a, b, n, t, start;
    mpfr_const_pi(t.v, MPFR_RNDN);
    mpfr_ui_div(twoOverPi.v, 2, t.v, MPFR_RNDN);
    // There are 2^52 significands in a binade and the first is also 2^52; n is that count and
    // start that first value, so leastFraction can count from 0.
    mpfr_set_ui_2exp(n.v, 1, 52, MPFR_RNDN);
    mpfr_set_ui_2exp(start.v, 1, 52, MPFR_RNDN);
    std::printf("// The double closest to a multiple of pi / 2 in each binade [2^e, 2^(e+1)),\n"
                "// e = 0 to 1023, and its distance from it: written by `bench/maths_check\n"
                "// closest`.\n#pragma once\n\nnamespace xfm::test {\n\n"
                "inline const double reductionWorstCases[] = {\n");
    double overall = 1;
    for (int e = 0; e <= 1023; e++) {
        // x = m 2^(e - 52), m in [2^52, 2^53): x 2/pi = m alpha.
        mpfr_mul_2si(alpha.v, twoOverPi.v, e - 52, MPFR_RNDN);
        Closest best;
        // Above any fractional part, so the first side is always accepted.
        double bestDistance = 2;
        for (int side = 0; side < 2; side++) {
            // frac(m alpha) from above the integer, then frac(-m alpha).
            if (side)
                mpfr_neg(t.v, alpha.v, MPFR_RNDN);
            else
                mpfr_set(t.v, alpha.v, MPFR_RNDN);
            a = fractionOf(t);
            // t is still the signed alpha, not its fraction. At e = 1023 its whole part takes up
            // some 971 bits and the product about 53 more, which the 4000 bits of a Big leave
            // ample room for.
            mpfr_mul(t.v, t.v, start.v, MPFR_RNDN);
            b = fractionOf(t);
            const Closest c = leastFraction(a, b, n);
            const double d = mpfr_get_d(c.value.v, MPFR_RNDN);
            if (c.any && d < bestDistance)
                bestDistance = d, best = c;
        }
        // Undoes the shift by start, then the scaling. The significand has 53 bits, so the
        // conversion to double is exact.
        mpfr_add(t.v, best.at.v, start.v, MPFR_RNDN);
        mpfr_mul_2si(t.v, t.v, e - 52, MPFR_RNDN);
        const double x = mpfr_get_d(t.v, MPFR_RNDN);
        // The fraction is measured in quarter turns, hence the factor pi/2.
        const double distance = bestDistance * 1.5707963267948966; // in radians
        overall = std::min(overall, distance);
        std::printf("    %a, // %.3e from a multiple of pi/2\n", x, distance);
    }
    std::printf("};\n\n}  // namespace xfm::test\n");
    // Goes to stderr, because stdout is the text of the header itself.
    std::fprintf(stderr, "closest of all: %.3e (2^%.2f)\n", overall, std::log2(overall));
}

}  // namespace

// Each mode also checks its number of arguments; anything that does not fit falls through to the
// usage line and status 2. Status 0 says only that the run finished: misrounded values show in the
// printed counts, not in the status.
int main(int argc, char **argv)
{
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (mode == "tables" && argc == 2) {
        std::fputs(xfm::test::mathsTablesSource().c_str(), stdout);
        return 0;
    }
    if (mode == "closest" && argc == 2) {
        findClosest();
        return 0;
    }
    if (mode == "domains" && argc <= 3) {
        checkDomains(argc == 3 ? unsigned(std::stoul(argv[2])) : 2);
        return 0;
    }
    if (mode == "sine" && argc >= 3 && argc <= 5) {
        // Without further arguments the run uses 2 threads and seed 1, so it repeats the same
        // sequence.
        checkSine(std::stoull(argv[2]), argc >= 4 ? unsigned(std::stoul(argv[3])) : 2,
                  argc == 5 ? std::stoull(argv[4]) : 1);
        return 0;
    }
    std::fprintf(stderr, "usage: maths_check sine COUNT [THREADS [SEED]] | domains [THREADS] | closest | tables\n");
    return 2;
}
