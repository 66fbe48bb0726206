// The program-wide allocator and the block-chain allocator of the node pools.
#pragma once

#include <cstddef>

// Guarded heap blocks: zero-filled memory from the process heap with a
// "$$$$" marker directly before and after the caller's bytes. The caller's
// bytes start on a 16-byte boundary so that doubles and pointers placed in
// pool memory are aligned.
void *GuardedHeapAlloc(size_t n);
void GuardedHeapFree(void *p);
size_t GuardedHeapSize(const void *p);

// n zero-filled bytes, or null when the heap refuses.
void *MemAlloc(size_t n);
// Releases a block from MemAlloc; null is ignored.
void MemFree(void *p);
// Usable size of a block from MemAlloc (at least the n asked for).
size_t MemSize(const void *p);

// Size of the link at the front of every block of a chain; the payload
// follows it.
constexpr size_t kBlockChainLinkSize = sizeof(void *);

// Allocates a block of count * size payload bytes behind a link to the
// current head, makes it the new head and returns it. Null, with the chain
// unchanged, when the allocation fails.
void *BlockChainAlloc(void *&head, size_t count, size_t size);
// Frees every block of the chain that starts at head.
void BlockChainFree(void *head);
