/*
 * Keeps the component ownership tree and the free-notification links. Each component holds a list
 * of what it owns and a list of linked components, and an owner frees what it owns. Removals
 * travel through Notification, which an owner passes on to its other owned components.
 */
#include "platform/vcl/Classes.h"

#include <algorithm>
#include <stdexcept>

void TObject::Dispatch(void *Message) { DefaultHandler(Message); }

void TObject::DefaultHandler(void *) {}

namespace {

void Erase(std::vector<TComponent *> &list, TComponent *c) {
  auto it = std::find(list.begin(), list.end(), c);
  if (it != list.end()) list.erase(it);
}

// Only the ASCII letters a-z are folded; every other byte, including the bytes of double-byte
// characters, must match exactly, and strings of different length never match.
bool SameNameAscii(const AnsiString &a, const AnsiString &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

TComponent::TComponent(TComponent *AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Set first, so that removals reaching this component while it tears down are neither reported
  // nor passed on to its owned components.
  destroying_ = true;
  // Tell everyone linked by FreeNotification; each link goes both ways.
  while (!freeNotifies_.empty()) {
    TComponent *other = freeNotifies_.back();
    // The reverse link goes before the call, so the other side holds no pointer back to this
    // component.
    freeNotifies_.pop_back();
    Erase(other->freeNotifies_, this);
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

TComponent *TComponent::GetComponent(int index) const {
  if (index < 0 || index >= static_cast<int>(components_.size()))
    throw std::out_of_range("List index out of bounds");
  return components_[static_cast<size_t>(index)];
}

void TComponent::FreeNotification(TComponent *AComponent) {
  // Null and self are ignored; the link is stored on both sides, at most once each.
  if (!AComponent || AComponent == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent) == freeNotifies_.end())
    freeNotifies_.push_back(AComponent);
  if (std::find(AComponent->freeNotifies_.begin(), AComponent->freeNotifies_.end(), this) ==
      AComponent->freeNotifies_.end())
    AComponent->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent *AComponent) {
  if (!AComponent) return;
  Erase(freeNotifies_, AComponent);
  Erase(AComponent->freeNotifies_, this);
}

void TComponent::InsertComponent(TComponent *AComponent) {
  if (!AComponent || AComponent->owner_ == this) return;
  // Moving from another owner removes it there first, so that owner and its other components get
  // opRemove.
  if (AComponent->owner_) AComponent->owner_->RemoveComponent(AComponent);
  components_.push_back(AComponent);
  AComponent->owner_ = this;
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent *AComponent) {
  if (!AComponent || AComponent->owner_ != this) return;
  Erase(components_, AComponent);
  AComponent->owner_ = nullptr;
  // While the owner is being destroyed, no notice is sent.
  if (!destroying_) Notification(AComponent, opRemove);
}

TComponent *TComponent::FindComponent(const AnsiString &AName) const {
  // An empty name never matches; otherwise the first match in insertion order wins.
  if (AName.empty()) return nullptr;
  for (TComponent *c : components_)
    if (SameNameAscii(c->Name, AName)) return c;
  return nullptr;
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent *c = components_.back();
    components_.pop_back();
    // Cleared before delete, so the child's destructor does not call RemoveComponent back on this
    // list.
    c->owner_ = nullptr;
    delete c;
  }
}

void TComponent::Notification(TComponent *AComponent, TOperation Operation) {
  // A removal is passed on to the owned components, so that a component
  // learns that a sibling it points to is gone.
  if (Operation == opRemove && !destroying_)
    for (size_t i = 0; i < components_.size(); ++i)
      if (components_[i] != AComponent) components_[i]->Notification(AComponent, Operation);
}
