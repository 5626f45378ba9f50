/*
 * Keeps the drawable nodes in a doubly linked list behind a head sentinel, with keys that never
 * increase from head to tail, plus two side indexes. key_tail (the last node of each key, while
 * the order holds) places inserts in logarithmic time, and by_data (a live count and the sole node
 * per user data) finds nodes. Every change to links or indexes happens under RenderState's
 * list_lock. Walks raise walk_depth; a node dropped during a walk is only marked dead, and
 * sweep_dead unlinks it once no walk remains. The render lock is the active list's recursive mutex
 * with a per-thread enter count, installed into render_lock when the library loads.
 */
#include "Orv/render/render_list.h"

#include <cstdio>
#include <mutex>
#include <new>
#include <vector>

#include "Orv/core/error_report.h"
#include "Orv/core/handle_table.h"
#include "Orv/core/render_lock.h"
#include "Orv/render/last_error.h"
#include "Orv/render/render_state.h"
#include "orv/orv.h"
#include "platform/clock.h"

namespace {

RenderState& rs() {
  return orv_render();
}

// Which list this thread entered through OrvRenderLockEnter, and how often. Keeping the
// marker per thread means a leave without a matching enter never unlocks a lock the thread
// does not hold.
thread_local RenderList* t_entered = nullptr;
// t_entered is cleared when this count returns to 0.
thread_local int32_t t_enter_depth = 0;

// The node is built in an OrvMemoryAlloc block and registered as a handle. A 0 id means the table
// refused it, and the block is destroyed and freed. The node is returned unlinked, and the caller
// sets its list and links it.
RenderNode* new_node(uintptr_t user_data, OrvRenderCallback callback, int32_t key) {
  void* block = OrvMemoryAlloc(sizeof(RenderNode), 0);
  if (!block) return nullptr;
  auto* node = new (block) RenderNode;
  node->user_data = user_data;
  node->callback = callback;
  node->key = key;
  node->id = orv_handles().add(HandleKind::kRenderNode, node);
  if (!node->id) {
    node->~RenderNode();
    OrvMemoryFree(block);
    return nullptr;
  }
  return node;
}

// The handle goes first, so render_node_from stops resolving the id before the memory is freed.
void free_node(RenderNode* node) {
  orv_handles().remove(node->id, HandleKind::kRenderNode);
  node->~RenderNode();
  OrvMemoryFree(node);
}

// Links node after pos, which is the sentinel or a node, and moves last when node lands at the
// tail. The node fits the order when the node before it (or the head) has a key >= node's and the
// next key is <= node's. With keys 5,3, inserting 4 after 5 fits and sets key_tail[4]. Inserting 6
// after 5 does not fit: ordered turns false and key_tail is dropped.
void link_after(RenderList* list, RenderNode* pos, RenderNode* node) {
  node->prev = pos;
  node->next = pos->next;
  if (pos->next) {
    pos->next->prev = node;
  } else {
    list->last = node;
  }
  pos->next = node;
  if (!list->ordered) return;
  bool fits = (pos == &list->head || pos->key >= node->key) &&
              (!node->next || node->key >= node->next->key);
  if (!fits) {
    list->ordered = false;
    list->key_tail.clear();
    return;
  }
  if (!node->next || node->next->key != node->key) list->key_tail[node->key] = node;
}

// When node is its key's tail, the tail moves back to prev if prev shares the key; otherwise the
// key leaves the map. prev is never null for a linked node, because the first node's prev is the
// sentinel.
void unlink(RenderList* list, RenderNode* node) {
  if (list->ordered) {
    auto it = list->key_tail.find(node->key);
    if (it != list->key_tail.end() && it->second == node) {
      if (node->prev != &list->head && node->prev->key == node->key) {
        it->second = node->prev;
      } else {
        list->key_tail.erase(it);
      }
    }
  }
  node->prev->next = node->next;
  if (node->next) {
    node->next->prev = node->prev;
  } else {
    list->last = node->prev == &list->head ? nullptr : node->prev;
  }
  node->next = node->prev = nullptr;
  if (!list->head.next) {  // an empty list is ordered again
    list->ordered = true;
    list->key_tail.clear();
  }
}

// The first live node from the head holding user_data, by walking (the index's fallback when
// several nodes hold it). `except` is skipped.
RenderNode* walk_find(RenderList* list, uintptr_t user_data, const RenderNode* except) {
  for (RenderNode* n = list->head.next; n; n = n->next) {
    if (!n->dead && n != except && n->user_data == user_data) return n;
  }
  return nullptr;
}

// The stored node is set only on the 0 to 1 step. With a count above 1 it is ignored, and
// render_node_find walks instead.
void index_live(RenderList* list, RenderNode* node) {
  RenderDataEntry& e = list->by_data[node->user_data];
  if (++e.count == 1) e.node = node;
}

// Called before a live node turns dead or leaves the list.
void index_gone(RenderList* list, RenderNode* node) {
  // node may still be linked and live here, so walk_find skips it. For two nodes A and B with
  // equal data, removing A leaves count 1 and node B.
  auto it = list->by_data.find(node->user_data);
  if (it == list->by_data.end()) return;
  if (--it->second.count <= 0) {
    list->by_data.erase(it);
  } else if (it->second.count == 1) {
    it->second.node = walk_find(list, node->user_data, node);
  }
}

// Where a node of `key` goes: after every node whose key is greater or equal.
RenderNode* insert_position(RenderList* list, int32_t key) {
  // The map ascends while the list descends. lower_bound gives the smallest key >= key, and its
  // tail is the last node that must stay in front. With keys 9,5,5,2: a new 5 goes after the
  // second 5, a 7 after 9, and a 10 (end) after the head.
  if (list->ordered) {
    auto it = list->key_tail.lower_bound(key);
    return it == list->key_tail.end() ? &list->head : it->second;
  }
  // Once unordered, placement is a linear walk from the head.
  RenderNode* pos = &list->head;
  while (pos->next && pos->next->key >= key) pos = pos->next;
  return pos;
}

// Unlinks now, or marks dead while a walk is running (the walk unlinks it afterwards).
void drop_node(RenderList* list, RenderNode* node) {
  // The index is updated first, so render_node_find never returns a node being dropped, whether it
  // is freed now or only marked.
  index_gone(list, node);
  if (list->walk_depth > 0) {
    node->dead = true;
    list->has_dead = true;
    return;
  }
  unlink(list, node);
  free_node(node);
}

void sweep_dead(RenderList* list) {
  // A nested walk leaves has_dead set, so only the outermost walk sweeps. next is read before the
  // node is freed.
  if (!list->has_dead || list->walk_depth > 0) return;
  RenderNode* node = list->head.next;
  while (node) {
    RenderNode* next = node->next;
    if (node->dead) {
      unlink(list, node);
      free_node(node);
    }
    node = next;
  }
  list->has_dead = false;
}

}  // namespace

// The recursive mutex lets callbacks on this thread insert or remove nodes. Those removals only
// mark nodes dead, since walk_depth is above 0. A callback that returns 0 has its node dropped the
// same way.
void render_list_walk(RenderList* list, void* renderer) {
  std::lock_guard<std::recursive_mutex> guard(rs().list_lock);
  ++list->walk_depth;
  for (RenderNode* node = list->head.next; node; node = node->next) {
    if (node->dead || !node->callback) continue;
    if (node->callback(renderer, node->user_data) == 0) {
      index_gone(list, node);
      node->dead = true;
      list->has_dead = true;
    }
  }
  --list->walk_depth;
  sweep_dead(list);
}

RenderList* render_list_from(OrvHandle list) {
  return orv_handles().get_as<RenderList>(list, HandleKind::kRenderList);
}

RenderList* render_list_active() {
  return render_list_from(rs().active_list.load());
}

RenderNode* render_node_find(RenderList* list, uintptr_t user_data) {
  if (!list) return nullptr;
  auto it = list->by_data.find(user_data);
  if (it == list->by_data.end()) return nullptr;
  // With one live holder the cached node is returned; with several, the first from the head is
  // found by walking. Dead nodes have already left the index.
  if (it->second.count == 1) return it->second.node;
  return walk_find(list, user_data, nullptr);
}

bool render_node_remove(RenderList* list, uintptr_t user_data) {
  RenderNode* node = render_node_find(list, user_data);
  if (!node) return false;
  drop_node(list, node);
  return true;
}

bool render_node_remove_locked(RenderList* list, uintptr_t user_data) {
  std::lock_guard<std::recursive_mutex> guard(rs().list_lock);
  return render_node_remove(list, user_data);
}

void render_node_set_key(RenderNode* node, int32_t key) {
  // Dead or unlinked nodes (null prev) and unchanged keys return before the lock. before and after
  // are the old neighbours, where the unordered walks start.
  if (!node || node->dead || !node->prev || node->key == key) return;
  std::lock_guard<std::recursive_mutex> guard(rs().list_lock);
  RenderList* list = render_list_from(node->list);
  if (!list) return;
  RenderNode* before = node->prev;
  RenderNode* after = node->next;
  bool grew = key > node->key;
  unlink(list, node);
  node->key = key;
  if (list->ordered) {
    // Towards the head it goes after the last node of a greater key, towards the tail after
    // the last node of a greater or equal key: the walks below, looked up.
    auto it = grew ? list->key_tail.upper_bound(key) : list->key_tail.lower_bound(key);
    link_after(list, it == list->key_tail.end() ? &list->head : it->second, node);
  } else if (grew) {
    // Towards the head: stop at the sentinel or at the first node with a greater key.
    RenderNode* pos = before;
    while (pos->prev && pos->key <= key) pos = pos->prev;
    link_after(list, pos, node);
  } else {
    // Walks forward from the old next, passing every node whose key is >= the new key.
    RenderNode* pos = before;
    RenderNode* cur = after;
    while (cur && cur->key >= key) {
      pos = cur;
      cur = cur->next;
    }
    link_after(list, pos, node);
  }
}

namespace {

// The render lock's operations (Orv/core/render_lock.h): the active list's own lock.
bool list_lock_enter() {
  // Waits like OrvRenderLockEnter and fails when there is no active list.
  return OrvRenderLockEnter() != 0 && t_entered != nullptr;
}

// The same bookkeeping as OrvRenderLockEnter, but it returns false instead of waiting.
bool list_lock_try_enter() {
  RenderList* list = render_list_active();
  if (!list) return false;
  if (!list->lock.try_lock()) return false;
  t_entered = list;
  ++t_enter_depth;
  list->busy.store(1);
  return true;
}

void list_lock_leave() {
  OrvRenderLockLeave();
}

bool list_lock_held_here() {
  return t_entered != nullptr && t_enter_depth > 0;
}

// Installed as the library loads, before any thread that could take the lock is started.
[[maybe_unused]] const bool g_lock_installed =
    (render_lock_install(
         {list_lock_enter, list_lock_try_enter, list_lock_leave, list_lock_held_here}),
     true);

}  // namespace

extern "C" {

OrvHandle OrvRenderInit(void) {
  void* block = OrvMemoryAlloc(sizeof(RenderList), 1);
  if (!block) return 0;
  auto* list = new (block) RenderList;
  list->id = orv_handles().add(HandleKind::kRenderList, list);
  if (!list->id) {
    list->~RenderList();
    OrvMemoryFree(block);
    return 0;
  }
  return list->id;
}

// Frees every node, including dead ones, without calling callbacks. The handle is then removed,
// and the active list is cleared only if it still names this list, so another active list is left
// in place.
void OrvRenderUninit(OrvHandle handle) {
  RenderList* list = render_list_from(handle);
  if (!list) return;
  {
    std::lock_guard<std::recursive_mutex> guard(rs().list_lock);
    RenderNode* node = list->head.next;
    while (node) {
      RenderNode* next = node->next;
      free_node(node);
      node = next;
    }
    list->head.next = nullptr;
    list->last = nullptr;
    list->key_tail.clear();
    list->by_data.clear();
  }
  orv_handles().remove(handle, HandleKind::kRenderList);
  OrvHandle expected = handle;
  rs().active_list.compare_exchange_strong(expected, 0);
  list->~RenderList();
  OrvMemoryFree(list);
}

void OrvRenderSetActive(OrvHandle list) {
  rs().active_list.store(list);
}

OrvHandle OrvRenderGetActive(void) {
  // Reports 0 when the stored handle no longer resolves to a list.
  return render_list_active() ? rs().active_list.load() : 0;
}

OrvHandle OrvRenderInsert(OrvHandle handle, uintptr_t user_data, OrvRenderCallback callback,
                          int32_t key) {
  RenderList* list = render_list_from(handle);
  if (!list) {
    orv_set_last_error(kErrorInvalidHandle);
    return 0;
  }
  // The node is allocated outside the list lock; linking and indexing happen under it.
  RenderNode* node = new_node(user_data, callback, key);
  if (!node) return 0;
  node->list = list->id;
  std::lock_guard<std::recursive_mutex> guard(rs().list_lock);
  link_after(list, insert_position(list, key), node);
  index_live(list, node);
  return node->id;
}

OrvHandle OrvRenderInsertNext(OrvHandle handle, uintptr_t user_data, OrvRenderCallback callback,
                              int32_t key, uintptr_t existing) {
  RenderList* list = render_list_from(handle);
  if (!list) {
    orv_set_last_error(kErrorInvalidHandle);
    return 0;
  }
  RenderNode* node = new_node(user_data, callback, key);
  if (!node) return 0;
  node->list = list->id;
  std::lock_guard<std::recursive_mutex> guard(rs().list_lock);
  RenderNode* before = render_node_find(list, existing);
  // The node goes right in front of the first live node holding existing, or at the tail (after
  // the head when empty). This can break the order: inserting 7 in front of the 2 of 9,5,2 turns
  // ordered off.
  RenderNode* pos = before ? before->prev : (list->last ? list->last : &list->head);
  link_after(list, pos, node);
  index_live(list, node);
  return node->id;
}

int32_t OrvRenderLockEnter(void) {
  RenderList* list = render_list_active();
  if (!list) {
    orv_set_last_error(kErrorInvalidHandle);
    return 0;
  }
  // Blocks until the lock is free. The same thread may enter again, raising its depth, and every
  // enter sets busy to 1.
  list->lock.lock();
  t_entered = list;
  ++t_enter_depth;
  list->busy.store(1);
  return 1;
}

int32_t OrvRenderLockLeave(void) {
  RenderList* list = render_list_active();
  if (!list) {
    orv_set_last_error(kErrorInvalidHandle);
    return 0;
  }
  // busy is cleared on every call, even while nested enters remain. The unlock goes to the list
  // recorded at enter, not the currently active one. A thread with no enter only clears the flag.
  list->busy.store(0);
  if (t_entered && t_enter_depth > 0) {
    RenderList* entered = t_entered;
    if (--t_enter_depth == 0) t_entered = nullptr;
    entered->lock.unlock();
  }
  return 1;
}

int32_t OrvRenderLockIsBusy(void) {
  RenderList* list = render_list_active();
  if (!list) return 1;
  // A missing active list counts as busy. Otherwise a successful try_lock is undone at once.
  if (!list->lock.try_lock()) return 1;
  list->lock.unlock();
  return 0;
}

int32_t OrvRenderLockWait(void) {
  RenderList* list = render_list_active();
  if (!list) {
    orv_set_last_error(kErrorInvalidHandle);
    return 0;
  }
  while (list->busy.load() != 0) platform::sleep_ms(1);
  return 1;
}

int32_t OrvRenderMainLock(int32_t value) {
  RenderList* list = render_list_active();
  if (!list) {
    orv_set_last_error(kErrorInvalidHandle);
    return 0;
  }
  // busy is written directly; the mutex is not touched.
  list->busy.store(value);
  return 1;
}

int32_t OrvRenderLock(void) {
  return OrvRenderMainLock(1);
}
int32_t OrvRenderUnlock(void) {
  return OrvRenderMainLock(0);
}

int32_t OrvRenderGetState(void) {
  RenderList* list = render_list_active();
  if (!list) {
    orv_set_last_error(kErrorInvalidHandle);
    return -1;
  }
  return list->busy.load();
}

void OrvTargetRenderListClear(void) {
  std::lock_guard<std::mutex> lock(rs().target_mutex);
  rs().target_list.clear();
}

// target_mutex guards only the target list, apart from the list lock.
void OrvTargetRenderListAdd(uintptr_t user_data) {
  std::lock_guard<std::mutex> lock(rs().target_mutex);
  rs().target_list.push_back(user_data);
}

// The nodes named in the target list, in its order, drawn into the renderer's temporary target
// (cleared to transparent black first). A renderer without one (software) draws nothing.
int32_t OrvTargetRenderListDraw(void) {
  // While a full-screen movie owns the screen, this returns success without drawing.
  if (rs().fullscreen_movie.load()) return 1;
  RenderList* list = render_list_active();
  if (!list) {
    orv_set_last_error(kErrorInvalidHandle);
    return 0;
  }
  RenderState& st = rs();
  // Without targets_begin, or when it returns false, this succeeds without drawing, so targets_end
  // is only called after a begin that returned true.
  if (!st.renderer.targets_begin || !st.renderer.targets_begin()) return 1;
  std::vector<uintptr_t> targets;
  {
    std::lock_guard<std::mutex> lock(st.target_mutex);
    // The copy lets Add and Clear run on other threads while callbacks draw, without the mutex
    // held.
    targets = st.target_list;
  }
  st.drawing_targets = true;
  {
    std::lock_guard<std::recursive_mutex> guard(st.list_lock);
    ++list->walk_depth;
    // Each value walks from the head and draws every live node holding it, until one returns 0. A
    // value listed twice draws twice.
    for (uintptr_t value : targets) {
      for (RenderNode* node = list->head.next; node; node = node->next) {
        if (node->dead || !node->callback || node->user_data != value) continue;
        if (node->callback(&st.renderer, node->user_data) == 0) {
          index_gone(list, node);
          node->dead = true;
          list->has_dead = true;
          break;  // on with the next value of the target list
        }
      }
    }
    --list->walk_depth;
    sweep_dead(list);
  }
  st.drawing_targets = false;
  st.renderer.targets_end();
  return 1;
}

}  // extern "C"

// A node dropped during a walk keeps its handle until the sweep, so dead nodes are reported as
// null.
RenderNode* render_node_from(OrvHandle node) {
  RenderNode* n = orv_handles().get_as<RenderNode>(node, HandleKind::kRenderNode);
  return (n && !n->dead) ? n : nullptr;
}
