// Chained hash map for pointer-sized or 32-bit keys and values (window
// handles, pointers). Nodes come from blocks of a block chain and are
// recycled through a free list; when the last entry goes, the table and all
// node blocks are released.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "core/base/Memory.h"

template <typename K, typename V>
class EMap {
  static_assert(std::is_trivially_copyable_v<K> && std::is_trivially_copyable_v<V>,
                "EMap keys and values need no construction or destruction");
  static_assert(std::is_pointer_v<K> || std::is_integral_v<K> || std::is_enum_v<K>,
                "EMap keys are handles, pointers or integers");
  static_assert(sizeof(K) <= sizeof(void *) && sizeof(V) <= sizeof(void *),
                "EMap keys and values are at most pointer-sized");

 public:
  struct Node {
    Node *next;
    unsigned int bucket;
    K key;
    V value;
  };
  static_assert(alignof(Node) <= kBlockChainLinkSize, "nodes follow the block link");

  // blockSize: nodes allocated at a time (at least 1).
  explicit EMap(int blockSize) : m_blockSize(blockSize > 0 ? blockSize : 1) {}

  ~EMap() { RemoveAll(); }

  EMap(const EMap &) = delete;
  EMap &operator=(const EMap &) = delete;

  // Frees the current table and, when allocate is set, allocates a zeroed
  // table of n buckets; the table size becomes n. A size of 0 is ignored.
  void InitTable(unsigned int n, bool allocate) {
    if (n == 0) {
      return;
    }
    MemFree(m_table);
    m_table = nullptr;
    if (allocate) {
      m_table = static_cast<Node **>(MemAlloc(static_cast<size_t>(n) * sizeof(Node *)));
    }
    m_tableSize = n;
  }

  // The node of key or null; bucket receives the key's bucket index.
  Node *FindNode(K key, unsigned int &bucket) const {
    bucket = BucketOf(key);
    if (m_table == nullptr) {
      return nullptr;
    }
    for (Node *node = m_table[bucket]; node != nullptr; node = node->next) {
      if (node->key == key) {
        return node;
      }
    }
    return nullptr;
  }

  bool Lookup(K key, V &value) const {
    unsigned int bucket;
    const Node *node = FindNode(key, bucket);
    if (node == nullptr) {
      return false;
    }
    value = node->value;
    return true;
  }

  // The key's value slot; a new entry with a zero value when the key is
  // absent. Throws std::bad_alloc when the table or a node block cannot be
  // allocated (no entry is added then).
  V &GetOrAdd(K key) {
    unsigned int bucket;
    Node *node = FindNode(key, bucket);
    if (node != nullptr) {
      return node->value;
    }
    if (m_table == nullptr) {
      InitTable(m_tableSize, true);
      if (m_table == nullptr) {
        throw std::bad_alloc();
      }
    }
    node = NewNode();
    node->bucket = bucket;
    node->key = key;
    node->next = m_table[bucket];
    m_table[bucket] = node;
    return node->value;
  }

  // Unlinks and frees the key's entry; true when it was present.
  bool RemoveKey(K key) {
    if (m_table == nullptr) {
      return false;
    }
    for (Node **link = &m_table[BucketOf(key)]; *link != nullptr; link = &(*link)->next) {
      Node *node = *link;
      if (node->key == key) {
        *link = node->next;
        FreeNode(node);
        return true;
      }
    }
    return false;
  }

  // Frees the table and every node block; the table size stays.
  void RemoveAll() {
    MemFree(m_table);
    m_table = nullptr;
    BlockChainFree(m_blocks);
    m_blocks = nullptr;
    m_freeList = nullptr;
    m_count = 0;
  }

 protected:
  unsigned int BucketOf(K key) const {
    uintptr_t bits;
    if constexpr (std::is_pointer_v<K>) {
      bits = reinterpret_cast<uintptr_t>(key);
    } else if constexpr (std::is_enum_v<K>) {
      bits = static_cast<std::make_unsigned_t<std::underlying_type_t<K>>>(key);
    } else {
      bits = static_cast<std::make_unsigned_t<K>>(key);
    }
    return static_cast<unsigned int>((bits >> 4) % m_tableSize);
  }

  // A node from the free list with zero key and value; a new block of
  // m_blockSize nodes is added to the chain when the list is empty, its nodes
  // handed out in address order.
  Node *NewNode() {
    if (m_freeList == nullptr) {
      void *block = BlockChainAlloc(m_blocks, static_cast<size_t>(m_blockSize), sizeof(Node));
      if (block == nullptr) {
        throw std::bad_alloc();
      }
      Node *nodes = reinterpret_cast<Node *>(static_cast<unsigned char *>(block) + kBlockChainLinkSize);
      for (int i = m_blockSize - 1; i >= 0; --i) {
        nodes[i].next = m_freeList;
        m_freeList = &nodes[i];
      }
    }
    Node *node = m_freeList;
    m_freeList = node->next;
    ++m_count;
    node->key = K();
    node->value = V();
    return node;
  }

  // Puts node back on the free list; the last entry's removal releases the
  // table and every node block.
  void FreeNode(Node *node) {
    node->next = m_freeList;
    m_freeList = node;
    if (--m_count == 0) {
      RemoveAll();
    }
  }

  Node **m_table = nullptr;
  unsigned int m_tableSize = 17;
  int m_count = 0;
  Node *m_freeList = nullptr;
  void *m_blocks = nullptr;
  int m_blockSize;
};
