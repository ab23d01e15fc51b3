#pragma once
// A doubly linked list of nodes held by shared references. Each node holds its
// neighbours through its next and previous references, so neighbours keep each
// other alive: the list unlinks every node when it is cleared, or no node of
// it would ever be freed.
//
// Node has members next and previous of type Ref; Ref is the node's shared
// reference type (Assign, Reset, Get, copy).

#include <cstdint>

namespace kernel {

template <class Node, class Ref>
class tLinkedRefList {
 public:
  tLinkedRefList() = default;
  tLinkedRefList(const tLinkedRefList&) = delete;
  tLinkedRefList& operator=(const tLinkedRefList&) = delete;

  int16_t count = 0;
  Ref first;
  Ref last;

  void PushBack(Node* node) { InsertBefore(node, nullptr); }

  // Links node in front of before; a null before appends.
  void InsertBefore(Node* node, Node* before) {
    if (!node) return;
    if (!before) {
      node->previous = last;
      node->next.Reset();
      if (last) {
        last->next.Assign(node);
      } else {
        first.Assign(node);
      }
      last.Assign(node);
    } else {
      node->next.Assign(before);
      node->previous = before->previous;
      if (before->previous) {
        before->previous->next.Assign(node);
      } else {
        first.Assign(node);
      }
      before->previous.Assign(node);
    }
    ++count;
  }

  // Unlinks node; its next and previous are cleared.
  void Remove(Node* node) {
    if (!node) return;
    // Held here: unlinking drops the references that may keep it alive.
    Ref keep(node);
    if (node->previous) {
      node->previous->next = node->next;
    } else {
      first = node->next;
    }
    if (node->next) {
      node->next->previous = node->previous;
    } else {
      last = node->previous;
    }
    node->next.Reset();
    node->previous.Reset();
    --count;
  }

  // The first node for null.
  Node* Next(const Node* node) const { return node ? node->next.Get() : first.Get(); }
  // The last node for null.
  Node* Prev(const Node* node) const { return node ? node->previous.Get() : last.Get(); }

 protected:
  // Empties the list, unlinking every node; unlink(node) runs on each before
  // its own links are dropped, for the references a node holds besides them.
  template <class Unlink>
  void ClearWith(Unlink unlink) {
    Ref node = first;
    first.Reset();
    last.Reset();
    count = 0;
    while (node) {
      Ref next = node->next;
      unlink(node.Get());
      node->next.Reset();
      node->previous.Reset();
      node = next;
    }
  }
};

}  // namespace kernel
