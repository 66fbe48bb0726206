#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"

namespace {

// Records its own destruction and every notice it gets.
class TRecorder : public TComponent {
 public:
  TRecorder(TComponent *owner, std::string name, std::vector<std::string> *log)
      : TComponent(owner), log_(log) {
    Name = name;
  }
  ~TRecorder() override { log_->push_back("free " + Name); }
  std::vector<std::pair<TComponent *, TOperation>> notices;

 protected:
  void Notification(TComponent *c, TOperation op) override {
    TComponent::Notification(c, op);
    notices.emplace_back(c, op);
  }

 private:
  std::vector<std::string> *log_;
};

TEST(ClassesTest, OwnerFreesWhatItOwnsLastMadeFirst) {
  std::vector<std::string> log;
  auto *owner = new TRecorder(nullptr, "owner", &log);
  auto *a = new TRecorder(owner, "a", &log);
  new TRecorder(a, "a1", &log);  // owned by an owned component
  new TRecorder(owner, "b", &log);
  new TRecorder(owner, "c", &log);
  EXPECT_EQ(owner->ComponentCount, 3);
  EXPECT_EQ(owner->Components[0], a);
  delete owner;
  EXPECT_EQ(log, (std::vector<std::string>{"free owner", "free c", "free b", "free a", "free a1"}));
}

TEST(ClassesTest, FreeingAnOwnedComponentTakesItOutAndTellsTheOwnerAndSiblings) {
  std::vector<std::string> log;
  TRecorder owner(nullptr, "owner", &log);
  auto *a = new TRecorder(&owner, "a", &log);
  auto *b = new TRecorder(&owner, "b", &log);
  ASSERT_EQ(owner.notices.size(), 2u);  // two inserts
  EXPECT_EQ(owner.notices[1], std::make_pair(static_cast<TComponent *>(b), opInsert));
  // The notices carry the freed component's address: compare it as a number
  // taken while the component was alive.
  const TComponent *freed = a;
  delete a;
  EXPECT_EQ(owner.ComponentCount, 1);
  EXPECT_EQ(owner.Components[0], b);
  EXPECT_EQ(owner.notices.back().first, freed);
  EXPECT_EQ(owner.notices.back().second, opRemove);
  ASSERT_FALSE(b->notices.empty());
  EXPECT_EQ(b->notices.back().first, freed);
  EXPECT_EQ(b->notices.back().second, opRemove);
  EXPECT_THROW((void)owner.Components[1], std::out_of_range);
}

TEST(ClassesTest, FreeNotificationReachesTheOtherSideEitherWay) {
  std::vector<std::string> log;
  // Two components of different owners that point at each other.
  for (int whichGoes = 0; whichGoes < 2; ++whichGoes) {
    auto *x = new TRecorder(nullptr, "x", &log);
    auto *y = new TRecorder(nullptr, "y", &log);
    x->FreeNotification(y);
    TRecorder *gone = whichGoes ? x : y;
    TRecorder *stays = whichGoes ? y : x;
    const TComponent *freed = gone;
    delete gone;
    ASSERT_EQ(stays->notices.size(), 1u) << whichGoes;
    EXPECT_EQ(stays->notices[0].first, freed);
    EXPECT_EQ(stays->notices[0].second, opRemove);
    delete stays;  // must not touch the freed one
  }
  // A removed link sends nothing.
  auto *x = new TRecorder(nullptr, "x", &log);
  auto *y = new TRecorder(nullptr, "y", &log);
  x->FreeNotification(y);
  x->RemoveFreeNotification(y);
  delete y;
  EXPECT_TRUE(x->notices.empty());
  delete x;
}

TEST(ClassesTest, ComponentsMoveBetweenOwnersAndAreFoundByName) {
  std::vector<std::string> log;
  TRecorder first(nullptr, "first", &log);
  TRecorder second(nullptr, "second", &log);
  auto *c = new TRecorder(&first, "Button1", &log);
  EXPECT_EQ(first.FindComponent("button1"), c);
  EXPECT_EQ(first.FindComponent("Button2"), nullptr);
  EXPECT_EQ(c->Owner, &first);
  second.InsertComponent(c);
  EXPECT_EQ(first.ComponentCount, 0);
  EXPECT_EQ(second.ComponentCount, 1);
  EXPECT_EQ(c->Owner, &second);
  second.RemoveComponent(c);
  EXPECT_EQ(c->Owner, nullptr);
  delete c;
  EXPECT_EQ(second.ComponentCount, 0);
}

}  // namespace
