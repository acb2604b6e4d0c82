/*
 * Finds the candidate that takes the fewest single-character edits to reach from a typed word, and
 * words it as the end of an error message. When no candidate is near enough the result is empty,
 * so callers can append it unconditionally.
 */
#include "tools/suggest.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace xfm::tool {

namespace {

std::size_t editDistance(std::string_view a, std::string_view b)
{
    // One row of the distance table is enough: row[j] is the distance from the first i characters
    // of a to the first j of b. diagonal keeps the previous row's value at j - 1, which has
    // already been overwritten.
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= a.size(); i++) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); j++) {
            std::size_t above = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The candidate closest to word (by edit distance, ignoring case), when it is
// close enough to be a likely typo; empty otherwise.
std::string nearest(std::string_view word, const std::vector<std::string> &candidates)
{
    std::string best;
    // The limit is exclusive: a word of 4 letters allows max(2, 1) = 2 edits, one of 12 allows 4.
    // On a tie the earlier candidate stays.
    std::size_t bestDistance = std::max<std::size_t>(2, word.size() / 3) + 1;
    for (const auto &candidate : candidates) {
        std::size_t distance = editDistance(word, candidate);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

}  // namespace

std::string didYouMean(std::string_view word, const std::vector<std::string> &candidates)
{
    std::string best = nearest(word, candidates);
    return best.empty() ? std::string() : "; did you mean '" + best + "'?";
}

}  // namespace xfm::tool
