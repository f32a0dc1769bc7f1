#pragma once

#include "base/datastructures/string.hpp"
#include "base/memory/pointer-x.hpp"
#include "base/memory/pointer.hpp"

namespace Nuvra::Script {

using Zelo::Kor::DataStructures::TString;
using Zelo::Kor::ManagedMemory::Object;
using Zelo::Kor::ManagedMemory::TPointer;
using Zelo::Kor::ManagedMemory::TPointerX;

using String = TString<char>;

} // namespace Nuvra::Script
