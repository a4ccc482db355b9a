#pragma once

// The memory that reads keep from one read to the next, and the one policy for it.
//
// A read takes large buffers (a parser's, a padded copy of the text) and the chunks its tree is
// placed in. Taking them fresh from the system costs a page fault per page, and giving them back
// costs a call per block; a thread that reads again soon wants them kept. Many threads that each
// once read a large document must not each keep that much, though. So all threads together keep at
// most kReadMemoryAllowance bytes: a thread keeps what it holds while its share of the allowance
// covers it, and gives back the rest (its pages first: the allocator keeps freed blocks resident).
// Whatever a thread keeps goes back to the system when the thread ends.
//
// The allowance is the one figure that trades the speed of repeated large reads against the memory
// of many threads; everything that a read keeps asks it here.

#include <cstddef>

namespace Vestiquarion_macOS::platform::internal {

// The bytes all threads together keep for their next reads.
inline constexpr std::size_t kReadMemoryAllowance = std::size_t{28} << 20;

// One holder's share of the allowance: the bytes it keeps, claimed before it keeps them. A holder
// (a thread's parser, a thread's free chunks) has one share and is used by one thread at a time.
class KeptShare {
 public:
  KeptShare() = default;
  KeptShare(const KeptShare&) = delete;
  KeptShare& operator=(const KeptShare&) = delete;
  ~KeptShare() { resize(0); }

  // Whether the holder may keep `bytes` in all: true when that is no more than it already keeps,
  // or when the allowance has room for the difference, which is then its own. False leaves the
  // share as it was; the holder then gives back what is beyond it.
  [[nodiscard]] bool claim(std::size_t bytes) noexcept;

  // The same, except that when the allowance has no room, the empty chunks the calling thread
  // keeps are given back to make room first: a thread's buffers for its next read come before
  // chunks it may never need (a thread that read one large document would otherwise keep its
  // chunks and lose its parser's buffers on every smaller read after it).
  [[nodiscard]] bool claimBeforeChunks(std::size_t bytes) noexcept;

  // Keeps `bytes` from now on, fewer than or as many as before (see claim for more).
  void resize(std::size_t bytes) noexcept;

  [[nodiscard]] std::size_t bytes() const noexcept { return bytes_; }

 private:
  std::size_t bytes_ = 0;
};

// Gives the whole pages inside [block, block + size) back to the system. The block stays the
// caller's; those pages read as zeros afterwards. For a block that is not to be kept, just before
// it is freed: once a large block has been freed, the allocator raises its thresholds and keeps later
// freed blocks in its heap, resident, instead of returning them. Does nothing where the system
// cannot.
void releasePages(void* block, std::size_t size) noexcept;

// Blocks of at least this size that are not kept give their pages back when they are freed.
inline constexpr std::size_t kPagesReleasedFrom = std::size_t{1} << 20;

// The size of the chunks that read trees are placed in (see ObjectChunks), and their alignment.
inline constexpr std::size_t kTreeChunkSize = std::size_t{32} << 10;

// Memory for one chunk: one the thread kept, or a new one. Throws std::bad_alloc.
[[nodiscard]] void* takeChunkMemory();

// Takes back a chunk's memory once the chunk is empty, on any thread: the thread keeps it for its
// next read while its share of the allowance lets it, or else gives it back to the system.
void giveChunkMemory(void* memory) noexcept;

}  // namespace Vestiquarion_macOS::platform::internal
