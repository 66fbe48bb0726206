// The root of the class library: TObject (message dispatch), TPersistent and
// TComponent (ownership, names, free notification), and the property proxy
// the library's classes use for members whose assignment has an effect
// (`Control->Parent = Form;`, `Control->Width = 80;`).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vcl/AnsiString.h"

// A member that reads through a getter and writes through a setter of its
// object. It holds a pointer to the object, so it is set up with `this` and
// never copied along with it.
template <class C, class T, T (C::*Getter)() const, void (C::*Setter)(T)>
class TProperty {
 public:
  explicit TProperty(C *self) : self_(self) {}
  TProperty(const TProperty &) = delete;

  operator T() const { return (self_->*Getter)(); }
  T operator()() const { return (self_->*Getter)(); }
  TProperty &operator=(T value) {
    (self_->*Setter)(value);
    return *this;
  }
  // Assigning one property to another copies the value, not the binding.
  TProperty &operator=(const TProperty &other) { return *this = static_cast<T>(other); }
  template <class U = T>
  auto operator->() const -> decltype(static_cast<U>(nullptr)) {
    return (self_->*Getter)();
  }
  TProperty &operator+=(T d) { return *this = static_cast<T>((self_->*Getter)() + d); }
  TProperty &operator-=(T d) { return *this = static_cast<T>((self_->*Getter)() - d); }

 private:
  C *self_;
};

// A member that can only be read.
template <class C, class T, T (C::*Getter)() const>
class TReadProperty {
 public:
  explicit TReadProperty(C *self) : self_(self) {}
  TReadProperty(const TReadProperty &) = delete;
  TReadProperty &operator=(const TReadProperty &) = delete;
  operator T() const { return (self_->*Getter)(); }
  T operator()() const { return (self_->*Getter)(); }
  template <class U = T>
  auto operator->() const -> decltype(static_cast<U>(nullptr)) {
    return (self_->*Getter)();
  }

 private:
  C *self_;
};

// A read-only list member: `Components[i]`.
template <class C, class T, T (C::*Getter)(int) const>
class TIndexedReadProperty {
 public:
  explicit TIndexedReadProperty(C *self) : self_(self) {}
  TIndexedReadProperty(const TIndexedReadProperty &) = delete;
  TIndexedReadProperty &operator=(const TIndexedReadProperty &) = delete;
  T operator[](int index) const { return (self_->*Getter)(index); }

 private:
  C *self_;
};

class TObject {
 public:
  TObject() = default;
  TObject(const TObject &) = delete;
  TObject &operator=(const TObject &) = delete;
  virtual ~TObject() = default;

  // Hands a message (a TMessage for windows) to its handler. Classes with
  // message handlers override it, handle their messages and pass the rest to
  // the base; the root passes everything to DefaultHandler.
  virtual void Dispatch(void *Message);
  // What happens to a message nobody handled: nothing here.
  virtual void DefaultHandler(void *Message);
};

class TPersistent : public TObject {};

enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
  TComponent *GetOwner() const { return owner_; }
  int GetComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent *GetComponent(int index) const;

 public:
  explicit TComponent(TComponent *AOwner);
  // Frees the owned components (last inserted first) and tells every
  // component that asked for a free notice, then leaves its owner.
  ~TComponent() override;

  TReadProperty<TComponent, TComponent *, &TComponent::GetOwner> Owner{this};
  TReadProperty<TComponent, int, &TComponent::GetComponentCount> ComponentCount{this};
  TIndexedReadProperty<TComponent, TComponent *, &TComponent::GetComponent> Components{this};
  AnsiString Name;
  intptr_t Tag = 0;

  // Asks for Notification(this component, opRemove) on AComponent when this
  // one is freed (and the other way round: the notice goes both ways, as
  // each may hold the other).
  void FreeNotification(TComponent *AComponent);
  void RemoveFreeNotification(TComponent *AComponent);
  void InsertComponent(TComponent *AComponent);
  void RemoveComponent(TComponent *AComponent);
  // The owned component of that name (ASCII case ignored), or null.
  TComponent *FindComponent(const AnsiString &AName) const;
  // Frees every owned component.
  void DestroyComponents();
  // True once the destructor of this component has started.
  bool Destroying() const { return destroying_; }

 protected:
  // Called with opInsert / opRemove for owned components entering and
  // leaving, and with opRemove for a component that is being freed and was
  // linked by FreeNotification.
  virtual void Notification(TComponent *AComponent, TOperation Operation);

 private:
  TComponent *owner_ = nullptr;
  std::vector<TComponent *> components_;
  std::vector<TComponent *> freeNotifies_;
  bool destroying_ = false;
};
