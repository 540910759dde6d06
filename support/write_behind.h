#pragma once

// Blocks that go out to a file on a thread of their own, so that writing a
// block overlaps making the next one.

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace nordtext {

/// Writes blocks to a file descriptor in the order they are handed over,
/// each with write calls of its own, on a thread of its own, while the
/// caller fills the next one in a ring of blocks. The first failed write
/// stops the writing: no later block goes out, and the caller learns of it,
/// as an IoFailure, at its next hand-over or wait.
class WriteBehind {
  public:
    /// Blocks in the ring: the caller runs ahead of the writes by at most
    /// this many.
    static constexpr std::size_t ring_blocks = 32;

    /// A writer for `fd`, or null when no thread or no memory for its ring
    /// can be had (then the caller writes its blocks itself). The ring is
    /// taken from the C library's allocator, so that a lack of memory here
    /// is no lack of memory for the run.
    static std::unique_ptr<WriteBehind> start(int fd, std::size_t block_size);

    /// Writes what was handed over, unless a write failed, and ends the
    /// thread.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    /// The block to fill first.
    unsigned char* first_block() { return ring_.get(); }

    /// Queues the first `size` bytes of the block being filled, with a tag
    /// of the caller's, and returns the next block to fill, waiting while
    /// every block is still queued. Throws IoFailure when a block failed to
    /// go out.
    unsigned char* hand_over(std::size_t size, std::uint64_t tag = 0);

    /// The tag of the last block that went out (0 before any did).
    std::uint64_t written_tag() const { return written_tag_.load(std::memory_order_acquire); }
    /// The tag of the block that failed to go out.
    std::uint64_t failed_tag() const;

    /// Waits until every block handed over went out. Throws IoFailure when
    /// one failed.
    void wait();

    /// Drops the blocks not yet written and ends the thread, once the write
    /// under way, if any, is done: nothing is written after this.
    void cancel();

    /// The bytes that went out; after a failure, those of the blocks in
    /// front of the one that failed.
    std::uint64_t sent() const;

  private:
    struct FreeRing {
        void operator()(unsigned char* ring) const { std::free(ring); }
    };

    WriteBehind(int fd, std::size_t block_size, unsigned char* ring);
    static void* run(void* self);
    void write_blocks();
    /// Throws the failure, if there was one. The lock is held.
    void throw_failure() const;
    /// Wakes the writer when it waits for blocks. The lock is held.
    void wake_writer();

    int fd_;
    std::size_t block_size_;
    std::unique_ptr<unsigned char, FreeRing> ring_;
    std::size_t sizes_[ring_blocks] = {};
    std::uint64_t tags_[ring_blocks] = {};
    std::atomic<std::uint64_t> written_tag_{0};
    std::uint64_t failed_tag_ = 0;
    pthread_t thread_{};

    mutable std::mutex mutex_;
    std::condition_variable work_;  // blocks were queued, or the end came
    std::condition_variable room_;  // blocks went out
    std::uint64_t queued_ = 0;      // blocks handed over
    std::uint64_t written_ = 0;     // blocks that went out (or failed)
    std::uint64_t sent_ = 0;
    int error_ = 0;
    bool ending_ = false;
    bool gathering_ = false;  // the writer waits for blocks
    bool caller_waits_ = false;
    bool cancelled_ = false;
    bool joined_ = false;
};

}  // namespace nordtext
