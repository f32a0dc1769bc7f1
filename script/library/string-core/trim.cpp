#include "script/library/string-core/trim.hpp"

namespace Nuvra::Script::StringCore {

template <typename T> TString<T> trim(const TString<T>& text, const T* set) {
    const T* units = text.data();
    const std::uint32_t end = Zelo::Kor::DataStructures::stringLength(units);
    const std::uint32_t first = trimLeftStart(units, end, set);
    if (first == end) {
        return TString<T>();
    }
    return TString<T>(units + first, trimRightEnd(units, end, set) - first);
}

template TString<char> trim(const TString<char>&, const char*);
template TString<unsigned short> trim(const TString<unsigned short>&, const unsigned short*);
template TString<unsigned int> trim(const TString<unsigned int>&, const unsigned int*);

} // namespace Nuvra::Script::StringCore
