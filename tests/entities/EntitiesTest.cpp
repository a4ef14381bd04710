// The entity list, its walks, and the block factory and per-block operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeBlockImages.h"
#include "platform/core/DebugLog.h"
#include "stage/BlockCatalogue.h"
#include "stage/BlockGraphics.h"
#include "stage/EditorLink.h"
#include "stage/Entities.h"
#include "stage/StageState.h"

namespace {

// Stands in for the shelf entries, which derive from TEntity but are no blocks.
class TOtherEntity : public TEntity {
 public:
  // NewEntity supplies the TEntityKey, as NewEntity<TOtherEntity>(1) passes only the tag.
  TOtherEntity(TEntityKey key, int tag) : TEntity(key), Tag(tag) {}
  int Tag;
};

class EntitiesTest : public ::testing::Test {
 protected:
  // ResetEntities empties the list first. Fake images and the link are installed before any test
  // creates blocks. GimmickClocks is reset so that clock values set in one test never reach the
  // next.
  void SetUp() override {
    ResetEntities();
    fake_blocks::Install();
    SetEditorLink(&link_);
    Stage.StageTheme = 0;
    GimmickClocks.Reset();
  }
  // The link is unhooked because link_ is destroyed with the fixture.
  void TearDown() override {
    ResetEntities();
    BlockImages.Reset();
    SetEditorLink(nullptr);
    Stage.StageTheme = 0;
  }

  // Builds an unflipped block at 1,1 with no cells and scale 1. The size class is kept as given.
  static std::shared_ptr<TBlock> Block(uint8_t id, uint8_t set = 0, uint8_t osize = 0) {
    return TBlock::Create(1, 1, id, set, {}, 0, 1.0f, osize);
  }

  // The list as text: "B<id>" for blocks, "P" for PrevBlock, "O<tag>" for others.
  static std::string Names() {
    std::string out;
    ForEachEntity([&](const std::shared_ptr<TEntity>& e) {
      if (!out.empty()) out += ' ';
      if (auto b = std::dynamic_pointer_cast<TBlock>(e))
        out += "B" + std::to_string(b->BlockID);
      else if (std::dynamic_pointer_cast<TPrevBlock>(e))
        out += "P";
      else if (auto o = std::dynamic_pointer_cast<TOtherEntity>(e))
        out += "O" + std::to_string(o->Tag);
    });
    return out;
  }

  // The member a walk visits right after `member` (after none: the first), or null.
  static std::shared_ptr<TEntity> MemberAfter(const std::shared_ptr<TEntity>& member) {
    // passed starts true when member is null, so the first member visited is returned. Returning
    // false stops the walk as soon as the answer is known.
    std::shared_ptr<TEntity> after;
    bool passed = member == nullptr;
    ForEachEntity([&](const std::shared_ptr<TEntity>& e) {
      if (passed) {
        after = e;
        return false;
      }
      // Marks the match, so the next member visited becomes the answer.
      passed = e == member;
      return true;
    });
    return after;
  }

  // How many members a walk visits.
  static size_t WalkedMembers() {
    // The callback returns nothing, so the walk runs over every member.
    size_t count = 0;
    ForEachEntity([&](const std::shared_ptr<TEntity>&) { ++count; });
    return count;
  }

  fake_blocks::TLink link_;
};

// The list keeps creation order across entity kinds. ForEachBlock visits only TBlock members, so
// the TPrevBlock and the other entities are skipped.
TEST_F(EntitiesTest, EntitiesJoinTheListInCreationOrderAndBlockWalksSkipOthers) {
  NewEntity<TOtherEntity>(1);
  Block(3);
  PrevBlock = NewEntity<TPrevBlock>();
  Block(5);
  NewEntity<TOtherEntity>(2);
  EXPECT_EQ(Names(), "O1 B3 P B5 O2");
  EXPECT_EQ(EntityList.Count(), 5u);

  std::vector<int> blocks;
  ForEachBlock([&](const std::shared_ptr<TBlock>& b) { blocks.push_back(b->BlockID); });
  EXPECT_EQ(blocks, (std::vector<int>{3, 5}));

  // A callback returning false ends the walk.
  int visited = 0;
  // ++visited < 2 is false on the second visit, so the walk ends after two members.
  ForEachEntity([&](const std::shared_ptr<TEntity>&) { return ++visited < 2; });
  EXPECT_EQ(visited, 2);
}

// Destroying the current block does not cut the walk short: every later block is still visited,
// and the odd ones are removed.
TEST_F(EntitiesTest, DestroyingTheVisitedEntityContinuesWithTheNextOne) {
  for (uint8_t id : {1, 2, 3, 4, 5}) Block(id);
  std::vector<int> visited;
  ForEachBlock([&](const std::shared_ptr<TBlock>& b) {
    visited.push_back(b->BlockID);
    if (b->BlockID % 2 == 1) b->Destroy();
  });
  EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Names(), "B2 B4");
}

// When block 2 is visited, it destroys block 3 and block 5 ahead of it, block 1 behind it, and
// itself. Blocks destroyed ahead are never visited, so the walk reads 1, 2, 4.
TEST_F(EntitiesTest, DestroyingOthersDuringAWalk) {
  std::vector<std::shared_ptr<TBlock>> b;
  for (uint8_t id : {1, 2, 3, 4, 5}) b.push_back(Block(id));
  std::vector<int> visited;
  ForEachBlock([&](const std::shared_ptr<TBlock>& e) {
    visited.push_back(e->BlockID);
    if (e->BlockID == 2) {
      b[2]->Destroy();  // the next one: never visited
      b[4]->Destroy();  // a later one: never visited
      b[0]->Destroy();  // one already visited
      e->Destroy();     // and the visited one itself
    }
  });
  EXPECT_EQ(visited, (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(Names(), "B4");
  // The walk's own references kept them alive; ours still do.
  EXPECT_EQ(b[2]->BlockID, 3);
  EXPECT_FALSE(b[2]->InList());
}

// A block created in a walk joins the end and is visited. Block 1 makes 2, block 2 makes 3, and
// block 3 makes nothing, so the walk stops.
TEST_F(EntitiesTest, EntitiesCreatedDuringAWalkAreVisited) {
  Block(1);
  std::vector<int> visited;
  ForEachBlock([&](const std::shared_ptr<TBlock>& e) {
    visited.push_back(e->BlockID);
    if (e->BlockID < 3) {
      e->Destroy();
      Block(static_cast<uint8_t>(e->BlockID + 1));  // joins the end, behind the visited one
    }
  });
  EXPECT_EQ(visited, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Names(), "B3");
}

// Members destroyed in a walk (nested walks among them) are gone for every
// question asked of the list at once, not only when the walk ends.
TEST_F(EntitiesTest, TheListForgetsDestroyedMembersAtOnceDuringNestedWalks) {
  std::vector<std::shared_ptr<TBlock>> b;
  for (uint8_t id : {1, 2, 3, 4}) b.push_back(Block(id));
  std::vector<std::string> seen;
  ForEachBlock([&](const std::shared_ptr<TBlock>& outer) {
    // The inner walk destroys block 3. The outer walk then sees a count of 3, and MemberAfter goes
    // straight from 2 to 4. Destroying the outer walk's current block 1 makes block 2 the first
    // member, and a fresh walk counts 2.
    if (outer->BlockID == 1) {
      ForEachBlock([&](const std::shared_ptr<TBlock>& inner) {
        if (inner->BlockID == 3) inner->Destroy();
      });
      seen.push_back(Names());
      EXPECT_EQ(EntityList.Count(), 3u);
      EXPECT_FALSE(EntityList.Contains(b[2]->Link));
      EXPECT_EQ(MemberAfter(b[1]), b[3]);
      b[0]->Destroy();
      EXPECT_EQ(MemberAfter(nullptr), b[1]);
      EXPECT_EQ(WalkedMembers(), 2u);
    }
    seen.push_back("B" + std::to_string(outer->BlockID));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"B1 B2 B4", "B1", "B2", "B4"}));
  EXPECT_EQ(Names(), "B2 B4");
  Block(5);
  EXPECT_EQ(Names(), "B2 B4 B5");
  EXPECT_TRUE(EntityList.Contains(b[3]->Link));

  // Emptied in a walk: nothing more is visited but what is made after.
  seen.clear();
  ForEachBlock([&](const std::shared_ptr<TBlock>& e) {
    seen.push_back("B" + std::to_string(e->BlockID));
    if (e->BlockID == 2) {
      // Clearing the list mid-walk drops block 4 before it is visited. Only block 6, created after
      // the clear, is visited.
      EntityList.Clear();
      EXPECT_TRUE(EntityList.Empty());
      Block(6);
    }
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"B2", "B6"}));
  EXPECT_EQ(Names(), "B6");
  EXPECT_EQ(EntityList.Count(), 1u);
}

// Block(2, 3, 0) is a GIMMICK-set block, so ForEachBlock destroys it too. The non-block entities
// stay in their original order.
TEST_F(EntitiesTest, DestroyingEveryBlockInOneWalkKeepsTheOthersInOrder) {
  NewEntity<TOtherEntity>(1);
  Block(1);
  NewEntity<TOtherEntity>(2);
  Block(2, 3, 0);
  Block(3);
  PrevBlock = NewEntity<TPrevBlock>();
  Block(4);
  ForEachBlock([](const std::shared_ptr<TBlock>& b) { b->Destroy(); });
  EXPECT_EQ(Names(), "O1 O2 P");
}

// The second Destroy changes nothing. HeldBlock keeps block 1 alive after the list and a let go of
// it. The weak pointer expires only when HeldBlock releases the last reference.
TEST_F(EntitiesTest, DestroyIsIdempotentAndOtherHoldersKeepTheEntity) {
  auto a = Block(1);
  auto b = Block(2);
  std::weak_ptr<TBlock> watch = a;
  HeldBlock = a;
  a->Destroy();
  a->Destroy();
  EXPECT_EQ(Names(), "B2");
  a.reset();
  ASSERT_FALSE(watch.expired());  // HeldBlock still holds it
  EXPECT_EQ(HeldBlock->BlockID, 1);
  HeldBlock.reset();
  EXPECT_TRUE(watch.expired());

  // A destroyed entity is never confused with a later one.
  auto c = Block(3);
  b->Destroy();
  EXPECT_TRUE(c->InList());
  EXPECT_FALSE(b->InList());
  EXPECT_NE(b->Link, c->Link);
}

// ResetEntities also nulls PrevBlock and HeldBlock, so neither keeps an old entity alive.
TEST_F(EntitiesTest, ResetEntitiesEmptiesTheListAndDropsTheGlobals) {
  PrevBlock = NewEntity<TPrevBlock>();
  HeldBlock = Block(1);
  ResetEntities();
  EXPECT_TRUE(EntityList.Empty());
  EXPECT_EQ(PrevBlock, nullptr);
  EXPECT_EQ(HeldBlock, nullptr);
}

TEST_F(EntitiesTest, SpawnPointIgnoresSizeFlipAndScale) {
  // Set 10 makes a spawn point. Its OPos uses a row stride of 36, not the 18 a block uses: 3 + 36
  // × 2 = 75. Cells, flip, scale and size class are dropped, and fixed 16 and 8 pixel offsets are
  // used instead.
  auto s = TBlock::Create(3, 2, 2, 10, {4, 4}, 1, 1.0f, 2);
  EXPECT_EQ(s->Spawn, 1);
  EXPECT_EQ(s->OPos, 75);  // 3 + 36 x 2
  EXPECT_EQ(s->BlockID, 2);
  EXPECT_EQ(s->BlockSet, BLOCKSET_SPAWN);
  EXPECT_EQ(s->Flipped, 0);
  EXPECT_EQ(s->GFXScale, 0.0f);
  EXPECT_TRUE(s->GFXSize.empty());
  EXPECT_EQ(s->OSize, 0);
  EXPECT_EQ(s->BlockRID, 0);
  EXPECT_EQ(s->Valid, 0);
  EXPECT_EQ(s->Flippable, 0);
  EXPECT_EQ(s->GFXPosX, 16);
  EXPECT_EQ(s->GFXPosY, 16);
  EXPECT_EQ(s->GFXMidX, 8);
  EXPECT_EQ(s->GFXMidY, 8);
  EXPECT_EQ(s->RedLeft + s->RedTop + s->RedBottom + s->RedRight, 0);
  EXPECT_TRUE(s->HasPlaceholder());
  EXPECT_TRUE(s->InList());
}

TEST_F(EntitiesTest, CreateBuildsABlock) {
  // BASIC 5 gets row 4 and, in theme 0, NatureBasicImages[4]. Both Placed and Available start at
  // 0.
  auto b = TBlock::Create(3, 2, 5, 0, {}, 1, 1.0f, 0);
  EXPECT_EQ(b->OPos, 39);  // 3 + 18 x 2
  EXPECT_EQ(b->Spawn, 0);
  EXPECT_EQ(b->Flipped, 1);
  EXPECT_EQ(b->GFXScale, 1.0f);
  EXPECT_EQ(b->Valid, 1);
  EXPECT_EQ(b->Placed, 0);
  EXPECT_EQ(b->Available, 0);
  EXPECT_EQ(b->Flippable, 1);
  EXPECT_EQ(b->BlockRID, 4);
  EXPECT_EQ(b->Graphic, BlockImages.NatureBasicImages[4]);

  // Size class 10 derives the class from the cells; any other is kept.
  DebugLogCapture log;
  // Size class 10 is replaced by the class derived from the cells {2, 1}, which is class 1. The
  // cells are kept, and nothing is logged.
  auto derived = TBlock::Create(0, 0, 1, 0, {2, 1}, 0, 1.0f, 10);
  EXPECT_EQ(derived->OSize, 1);
  EXPECT_EQ(derived->GFXSize, (std::vector<uint8_t>{2, 1}));
  auto kept = TBlock::Create(0, 0, 1, 0, {}, 0, 1.0f, 1);
  EXPECT_EQ(kept->OSize, 1);
  EXPECT_TRUE(log.Lines().empty());
}

// GFXAnim takes gimmick 17 and 18 from the swing angle, 19 from the spin angle and 23 from the
// cycle, negated when unflipped. For example, 17 unflipped gives −30. Gimmick 20, a set 0 block
// numbered 17, and BASIC 1 all stay at 0.
TEST_F(EntitiesTest, UpdateFollowsTheClocksAndTheFlip) {
  GimmickClocks.PlatformSwingAngle = 30.0f;
  GimmickClocks.GimmickSpinAngle = 12.5f;
  GimmickClocks.GimmickCycle = 4.25f;
  struct {
    uint8_t id, set, flipped;
    float anim;
  } cases[] = {
      {17, 3, 0, -30.0f}, {18, 3, 1, 30.0f},  {19, 3, 0, -12.5f},
      {19, 3, 1, 12.5f},  {23, 3, 0, -4.25f}, {23, 3, 1, 4.25f},
      {20, 3, 0, 0.0f},   {17, 0, 0, 0.0f},   {1, 0, 1, 0.0f},
  };
  for (const auto& c : cases) {
    auto b = TBlock::Create(0, 0, c.id, c.set, {}, c.flipped, 1.0f, 0);
    b->Update();
    EXPECT_EQ(b->GFXAnim, c.anim) << int(c.id) << " set " << int(c.set);
  }
}

// ResetVars zeroes offsets and red extents, but leaves the size class and GFXWidth (128 for BASIC
// 9 at L) untouched.
TEST_F(EntitiesTest, ResetVarsClearsOffsetsAndExtents) {
  auto b = Block(9, 0, 2);
  b->ResetVars();
  EXPECT_EQ(b->GFXPosX, 0);
  EXPECT_EQ(b->GFXPosY, 0);
  EXPECT_EQ(b->GFXMidX, 0);
  EXPECT_EQ(b->GFXMidY, 0);
  EXPECT_EQ(b->RedLeft + b->RedTop + b->RedBottom + b->RedRight, 0);
  EXPECT_EQ(b->OSize, 2);
  EXPECT_EQ(b->GFXWidth, 128);
}

// Flipping gimmick 20 swaps its image between index 3 and GIMMICK_IMAGE_04G. Its offset and size
// class do not change.
TEST_F(EntitiesTest, FlippingGimmick20SwapsItsImage) {
  HeldBlock = TBlock::Create(4, 4, 20, 3, {}, 0, 1.0f, 1);
  ASSERT_EQ(HeldBlock->Graphic, BlockImages.GimmickImages[3]);
  const int32_t posX = HeldBlock->GFXPosX;
  HeldBlock->FlipObject();
  EXPECT_EQ(HeldBlock->Flipped, 1);
  EXPECT_EQ(HeldBlock->Graphic, BlockImages.GimmickImages[GIMMICK_IMAGE_04G]);
  EXPECT_EQ(HeldBlock->GFXPosX, posX);
  EXPECT_EQ(HeldBlock->OSize, 1);
  HeldBlock->FlipObject();
  EXPECT_EQ(HeldBlock->Flipped, 0);
  EXPECT_EQ(HeldBlock->Graphic, BlockImages.GimmickImages[3]);

  // A block created flipped starts with the mirrored image.
  EXPECT_EQ(TBlock::Create(0, 0, 20, 3, {}, 1, 1.0f, 0)->Graphic,
            BlockImages.GimmickImages[GIMMICK_IMAGE_04G]);
}

// For gimmick 21, BASIC 1 and FIX 2, flipping changes only Flipped: image, offset and Flippable
// stay as they were.
TEST_F(EntitiesTest, FlippingAnyOtherBlockChangesOnlyFlipped) {
  for (auto [id, set] : {std::pair<uint8_t, uint8_t>{21, 3}, {1, 0}, {2, 2}}) {
    HeldBlock = TBlock::Create(4, 4, id, set, {}, 0, 1.0f, 2);
    const ImageArray graphic = HeldBlock->Graphic;
    const int32_t posX = HeldBlock->GFXPosX;
    const uint8_t flippable = HeldBlock->Flippable;
    HeldBlock->FlipObject();
    EXPECT_EQ(HeldBlock->Flipped, 1);
    EXPECT_EQ(HeldBlock->Graphic, graphic);
    EXPECT_EQ(HeldBlock->GFXPosX, posX);
    EXPECT_EQ(HeldBlock->Flippable, flippable);
  }
}

}  // namespace
