/*
 * Keeps the entity list that every stage entity lives in, and derives each block's image, size
 * class, geometry and catalogue row for the current Stage.StageTheme. TEntityList keeps slots
 * sorted by a link that only grows, so a lookup is a binary search. A removal during a walk only
 * empties a slot, and the last walk to end compacts the slots. TBlock::Create fills a block's
 * fields, derives its size class when asked, then DetermineGFX reads the image through
 * GetBlockGraphic and the layout through BlockLayout.
 */
#include "stage/Entities.h"

#include <algorithm>
#include <string>

#include "platform/core/DebugLog.h"
#include "stage/BlockCatalogue.h"
#include "stage/BlockGraphics.h"
#include "stage/StageState.h"

TEntityList EntityList;
std::shared_ptr<TPrevBlock> PrevBlock;
std::shared_ptr<TBlock> HeldBlock;

TGimmickClocks GimmickClocks;

TEntityList::TLink TEntityList::AddLast(std::shared_ptr<TEntity> entity) {
  // Links start at 1 and only grow, so appending keeps slots_ in link order and 0 stays free to
  // mean none.
  const TLink link = next_++;
  slots_.push_back({link, std::move(entity)});
  ++live_;
  return link;
}

const TEntityList::TSlot* TEntityList::Find(TLink link) const {
  if (link == 0) return nullptr;
  auto it = std::lower_bound(slots_.begin(), slots_.end(), link,
                             [](const TSlot& slot, TLink l) { return slot.Link < l; });
  // A slot already emptied during a walk counts as absent, so removing the same link twice returns
  // false the second time.
  return it != slots_.end() && it->Link == link && it->Entity ? &*it : nullptr;
}

bool TEntityList::Remove(TLink link) {
  // The const_cast is sound because Find returns a pointer into slots_, which this non-const
  // method may change.
  auto* slot = const_cast<TSlot*>(Find(link));
  if (!slot) return false;
  // Take the reference out first: the entity's destructor may run only after
  // the list no longer names it.
  std::shared_ptr<TEntity> removed = std::move(slot->Entity);
  slot->Entity = nullptr;
  --live_;
  // Erasing during a walk would shift the indices the walk steps by, so the slot is only emptied
  // and holes_ leaves the compaction to EndWalk.
  if (walks_ > 0)
    holes_ = true;
  else
    slots_.erase(slots_.begin() + (slot - slots_.data()));
  return true;
}

void TEntityList::EndWalk() {
  // Only the outermost walk compacts: with walks_ at 2, the decrement leaves 1 and nothing is
  // erased.
  if (--walks_ > 0 || !holes_) return;
  holes_ = false;
  slots_.erase(
      std::remove_if(slots_.begin(), slots_.end(), [](const TSlot& slot) { return !slot.Entity; }),
      slots_.end());
}

void TEntityList::Clear() {
  // The entities are moved out first so that their destructors run when this function returns,
  // after live_ and the slots already show an empty list.
  std::vector<std::shared_ptr<TEntity>> removed;
  removed.reserve(slots_.size());
  for (TSlot& slot : slots_)
    if (slot.Entity) removed.push_back(std::move(slot.Entity));
  live_ = 0;
  if (walks_ > 0)
    holes_ = !slots_.empty();
  else
    slots_.clear();
}

void TEntity::Destroy() {
  EntityList.Remove(Link);
}

void DestroyAllBlocks() {
  ForEachBlock([](std::shared_ptr<TBlock>& block) { block->Destroy(); });
}

std::shared_ptr<TBlock> TBlock::Create(uint8_t x, uint8_t y, uint8_t id, uint8_t set,
                                       std::vector<uint8_t> size, uint8_t flipped, float scale,
                                       uint8_t osize) {
  std::shared_ptr<TBlock> b = NewEntity<TBlock>();
  // A set of 10 or more is a spawn point.
  if (set >= BLOCKSET_SPAWN) {
    // A spawn point: half-cell grid, centred on its point; no size, flip or scale.
    b->Spawn = 1;
    // Spawn points sit on the half-cell grid, 36 positions a row: x 3, y 2 gives OPos 75, while a
    // block at the same x and y gives 39.
    b->OPos = x + 36 * y;
    b->OSize = 0;
    b->BlockID = id;
    b->BlockSet = set;
    b->GFXPosX = 16;
    b->GFXPosY = 16;
    b->GFXMidX = 8;
    b->GFXMidY = 8;
    b->RedLeft = b->RedTop = b->RedBottom = b->RedRight = 0;
    b->DetermineGFX();
  } else {
    b->OPos = x + 18 * y;
    b->BlockID = id;
    b->BlockSet = set;
    b->OSize = osize;
    b->GFXSize = std::move(size);
    b->Flipped = flipped;
    b->GFXScale = scale;
    b->Flippable = 1;
    b->Placed = 0;
    b->Valid = 1;
    b->RedLeft = b->RedTop = b->RedBottom = b->RedRight = 0;
    // OSize 10 is replaced before DetermineGFX, so the image and geometry are chosen for the
    // derived class.
    if (b->OSize == 10) b->DetermineSize();
    b->DetermineGFX();
    b->BlockRID = b->DetermineID();
  }
  return b;
}

void TBlock::Update() {
  if (BlockSet == BLOCKSET_GIMMICK) {
    switch (GimmickKindOf(BlockID)) {
      case TGimmickKind::SwingsVertically:
      case TGimmickKind::SwingsHorizontally:
        // The clocks are negated here; a flipped block negates again below, so it runs with the
        // clock.
        GFXAnim = -GimmickClocks.PlatformSwingAngle;
        break;
      case TGimmickKind::Spins:
        GFXAnim = -GimmickClocks.GimmickSpinAngle;
        break;
      case TGimmickKind::Conveyor:
        GFXAnim = -GimmickClocks.GimmickCycle;
        break;
      default:
        break;
    }
  }
  if (Flipped != 0) GFXAnim = -GFXAnim;
}

void TBlock::ResetVars() {
  GFXPosX = 0;
  GFXPosY = 0;
  GFXMidX = 0;
  GFXMidY = 0;
  RedLeft = 0;
  RedTop = 0;
  RedBottom = 0;
  RedRight = 0;
}

void TBlock::FlipObject() {
  // Turns 0 into 1 and 1 into 0.
  Flipped = static_cast<uint8_t>(1 - Flipped);
  // A MirroredImage gimmick has pictures of its own for the flipped block;
  // every other block is mirrored by the drawing.
  if (GimmickKindOf(BlockID) == TGimmickKind::MirroredImage)
    Graphic = GetBlockGraphic(BlockID, BlockSet, Flipped);
}

uint8_t TBlock::DetermineID() {
  return CatalogueRow(BlockSet, BlockID, Stage.StageTheme);
}

void TBlock::DetermineSize() {
  OSize = 0;
  bool byHeight = false;
  // SizeClassOffset returns the number subtracted from the cell count, and whether the height
  // rather than the width is counted; a negative offset leaves OSize at 0.
  const int offset = SizeClassOffset(BlockSet, BlockID, Stage.StageTheme, byHeight);
  if (offset < 0) return;
  const size_t element = byHeight ? 1 : 0;
  const uint8_t cells = element < GFXSize.size() ? GFXSize[element] : 0;
  // Too few cells wrap around in the cast: 1 cell with offset 2 gives 255, which the overflow
  // check catches.
  const uint8_t size = static_cast<uint8_t>(cells - offset);
  if (size > 2) {
    DebugLog("ERROR: [DetermineSize()] BlockSize-Overflow. ID[" + std::to_string(BlockID) +
             "] Set[" + std::to_string(BlockSet) + "] Size[" + std::to_string(size) + "]");
    OSize = 0;
    return;
  }
  OSize = size;
}

namespace {

void Apply(TBlock& b, const TBlockGeometry& g) {
  b.GFXPosX = g.PosX;
  b.GFXPosY = g.PosY;
  b.RedLeft = g.Left;
  b.RedTop = g.Top;
  b.RedBottom = g.Bottom;
  b.RedRight = g.Right;
  b.GFXMidX = g.MidX;
  b.GFXMidY = g.MidY;
}

}  // namespace

void SetFixBlockLayout(TBlock& block, uint8_t pattern) {
  if (const TBlockGeometry* g = FixLayoutGeometry(pattern, block.OSize)) Apply(block, *g);
}

void TBlock::DetermineGFX() {
  Graphic = GetBlockGraphic(BlockID, BlockSet, Flipped);
  // The placeholder is detected before the size check, so a placeholder block never receives
  // geometry, but it still has its OSize checked.
  const bool placeholder = HasPlaceholder();
  if (placeholder) Valid = 0;

  // A size class outside the image array falls back to S before the geometry
  // is chosen, so the geometry always matches the size class drawn.
  if (OSize > 2) {
    DebugLog("ERROR: [DetermineGFX()] BlockSize-Overflow. ID[" + std::to_string(BlockID) +
             "] Set[" + std::to_string(BlockSet) + "] Size[" + std::to_string(OSize) + "]");
    OSize = 0;
  }

  if (!placeholder) {
    if (const std::optional<TBlockLayout> layout =
            BlockLayout(BlockSet, BlockID, Stage.StageTheme, OSize)) {
      Apply(*this, layout->Geometry);
      Flippable = layout->Flippable;
      MPRadius = layout->MPRadius;
    }
  }

  // The placeholder keeps the block's size class (see Entities.h) but is
  // measured and drawn from its single image.
  if (placeholder) Flippable = 0;
  GFXWidth = 0;
  // GFXWidth stays 0 without an image; ImageIndex keeps the index inside a placeholder's single
  // image.
  if (Graphic && !Graphic->empty()) {
    const ImageRef& image = (*Graphic)[ImageIndex()];
    if (image) GFXWidth = static_cast<uint16_t>(image->Width);
  }

  // The catalogue row follows the identifier in the current theme, so the
  // stage writer and the placement limit read the block's own row.
  BlockRID = DetermineID();
}

bool TBlock::HasPlaceholder() const {
  // The arrays are compared by handle, so only the placeholder array itself matches.
  return Graphic == BlockImages.UnknownBlockImage;
}

uint8_t TBlock::ImageIndex() const {
  // An array holding one image, such as a single-image gimmick at OSize 2, is read at index 0.
  if (HasPlaceholder() || !Graphic || OSize >= Graphic->size()) return 0;
  return OSize;
}

void ResetEntities() {
  // The held and remembered blocks are released before the list is emptied, so clearing the list
  // can also end their lifetimes.
  HeldBlock.reset();
  PrevBlock.reset();
  EntityList.Clear();
}
