// "Did you mean" for names a person typed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace xfm::tool {

// ": did you mean 'x'?" or "" — ready to append to an error message.
std::string didYouMean(std::string_view word, const std::vector<std::string> &candidates);

}  // namespace xfm::tool
