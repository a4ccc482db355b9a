#pragma once

#include <cstddef>
#include <cstdint>

// Counts the bytes that operator new hands out, on every thread, while counting is on: what the
// library, simdjson and nlohmann::json allocate. Code that allocates with malloc (RapidJSON) adds
// its own blocks with add/remove. Sizes are the allocator's usable sizes, so rounding counts too.
namespace allocation_counter {

// Starts counting from zero.
void start() noexcept;
void stop() noexcept;
// Bytes handed out minus bytes given back since start (blocks from before may make it negative).
[[nodiscard]] std::int64_t current() noexcept;
// The highest `current` since start.
[[nodiscard]] std::int64_t peak() noexcept;

// For blocks from malloc: counted only while counting is on.
void add(void* block) noexcept;
void remove(void* block) noexcept;

}  // namespace allocation_counter
