#pragma once

#include "base/memory/managed-object.hpp"

#include <cstdint>

namespace Zelo::Kor::Networking {

// The bytes a, b, c, d of the dotted form a.b.c.d, in that order (network order).
struct IPBytes4 : public ManagedMemory::Object {
    std::uint8_t bytes[4] = {};
};

// An IPv4 endpoint; all zero when new.
struct IPAddress4 : public ManagedMemory::Object {
    IPBytes4 ip;
    std::uint16_t port = 0; // host order

    void clear() {
        ip = IPBytes4();
        port = 0;
    }
};

} // namespace Zelo::Kor::Networking
