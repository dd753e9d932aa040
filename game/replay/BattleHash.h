#pragma once
// The simulation state of the running battle as a 64-bit hash, and the same walk
// as readable text (one object a line) so two runs can be diffed. Walks the
// battle's objects through their public accessors, layer by layer in child
// order, never pointer or hash-table order.

#include <cstdint>
#include <string>

class CBattleHash {
public:
    // `frame` is the battle frame the state belongs to; it is part of the state.
    static uint64_t Hash(uint32_t frame);
    static std::string Dump(uint32_t frame);
};
