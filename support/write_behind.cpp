#include "support/write_behind.h"

#include <signal.h>

#include <chrono>

#include "support/host.h"
#include "support/io_failure.h"

namespace nordtext {

namespace {

/// The writer's stack: it calls little more than write().
constexpr std::size_t writer_stack_size = 64 * 1024;

/// The writer gathers this many blocks before it writes, rather than being
/// woken for each: a wake-up for every block would cost more than the write.
/// It looks for blocks on its own too, first after batch_wait, so that a
/// full block goes out soon even when the caller waits for its input, and
/// less often, up to idle_wait, while none come.
constexpr std::uint64_t wake_after = 8;
constexpr std::chrono::milliseconds batch_wait{1};
constexpr std::chrono::milliseconds idle_wait{1000};

}  // namespace

WriteBehind::WriteBehind(int fd, std::size_t block_size, unsigned char* ring)
    : fd_(fd), block_size_(block_size), ring_(ring) {}

std::unique_ptr<WriteBehind> WriteBehind::start(int fd, std::size_t block_size) {
    std::unique_ptr<unsigned char, FreeRing> ring(
        static_cast<unsigned char*>(std::malloc(block_size * ring_blocks)));
    if (!ring) return nullptr;
    std::unique_ptr<WriteBehind> writer(new WriteBehind(fd, block_size, ring.release()));
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return nullptr;
    pthread_attr_setstacksize(&attributes, writer_stack_size);
    // Signals stay with the main thread, as in a program of one thread.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    const int failed = pthread_create(&writer->thread_, &attributes, run, writer.get());
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    pthread_attr_destroy(&attributes);
    if (failed != 0) return nullptr;
    return writer;
}

WriteBehind::~WriteBehind() {
    if (joined_) return;
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    work_.notify_one();
    pthread_join(thread_, nullptr);
}

void WriteBehind::cancel() {
    if (joined_) return;
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        ending_ = true;
    }
    work_.notify_one();
    pthread_join(thread_, nullptr);
    joined_ = true;
}

void* WriteBehind::run(void* self) {
    static_cast<WriteBehind*>(self)->write_blocks();
    return nullptr;
}

void WriteBehind::write_blocks() {
    std::unique_lock lock(mutex_);
    std::chrono::milliseconds wait = batch_wait;
    for (;;) {
        // A caller that waits wants the blocks there are; with none, there
        // is nothing to do but wait.
        const bool wanted = caller_waits_ && written_ < queued_;
        if (!ending_ && !wanted && queued_ - written_ < wake_after) {
            gathering_ = true;
            work_.wait_for(lock, wait, [&] {
                return queued_ - written_ >= wake_after || ending_ ||
                       (caller_waits_ && written_ < queued_);
            });
            gathering_ = false;
        }
        if (written_ == queued_) {
            if (ending_) return;
            wait = std::min(2 * wait, idle_wait);
            continue;
        }
        wait = batch_wait;
        // The queued blocks go out without the lock; more may be queued
        // meanwhile, never into a block not yet written.
        while (written_ < queued_ && !cancelled_) {
            const std::uint64_t block = written_;
            const std::size_t size = sizes_[block % ring_blocks];
            lock.unlock();
            const int error =
                host::write_all(fd_, ring_.get() + (block % ring_blocks) * block_size_, size);
            lock.lock();
            if (error != 0) {
                error_ = error;
                failed_tag_ = tags_[block % ring_blocks];
                // No later block goes out: the queue counts as written.
                written_ = queued_;
            } else {
                sent_ += size;
                written_tag_.store(tags_[block % ring_blocks], std::memory_order_release);
                ++written_;
            }
            if (caller_waits_) room_.notify_one();
        }
        if (error_ != 0 || cancelled_) return;
    }
}

void WriteBehind::wake_writer() {
    if (gathering_) work_.notify_one();
}

void WriteBehind::throw_failure() const {
    if (error_ != 0) throw IoFailure{error_, StreamDirection::writing, fd_};
}

unsigned char* WriteBehind::hand_over(std::size_t size, std::uint64_t tag) {
    std::unique_lock lock(mutex_);
    throw_failure();
    // After cancel(), blocks are dropped as they come.
    if (cancelled_) return ring_.get() + (queued_ % ring_blocks) * block_size_;
    sizes_[queued_ % ring_blocks] = size;
    tags_[queued_ % ring_blocks] = tag;
    ++queued_;
    if (gathering_ && queued_ - written_ >= wake_after) work_.notify_one();
    if (queued_ - written_ == ring_blocks) {
        // Every block is queued: the writer must free one first.
        caller_waits_ = true;
        wake_writer();
        room_.wait(lock, [&] { return queued_ - written_ < ring_blocks; });
        caller_waits_ = false;
        throw_failure();
    }
    return ring_.get() + (queued_ % ring_blocks) * block_size_;
}

void WriteBehind::wait() {
    std::unique_lock lock(mutex_);
    if (written_ < queued_ && !cancelled_) {
        caller_waits_ = true;
        wake_writer();
        room_.wait(lock, [&] { return written_ == queued_; });
        caller_waits_ = false;
    }
    throw_failure();
}

std::uint64_t WriteBehind::failed_tag() const {
    std::lock_guard lock(mutex_);
    return failed_tag_;
}

std::uint64_t WriteBehind::sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

}  // namespace nordtext
