#include "stage/Entities.h"

#include "stage/BlockGraphics.h"

TEntityList EntityList;
std::shared_ptr<TPrevBlock> PrevBlock;
std::shared_ptr<TBlock> HeldBlock;

float PlatformSwingAngle = 0.0f;
float GimmickSpinAngle = 0.0f;
float GimmickCycle = -10.0f;

TEntityList::TLink TEntityList::AddLast(std::shared_ptr<TEntity> entity) {
  const TLink link = next_++;
  members_.emplace_hint(members_.end(), link, std::move(entity));
  return link;
}

bool TEntityList::Remove(TLink link) {
  auto it = members_.find(link);
  if (it == members_.end()) return false;
  // Take the reference out first: the entity's destructor may run only after
  // the list no longer names it.
  std::shared_ptr<TEntity> removed = std::move(it->second);
  members_.erase(it);
  return true;
}

std::shared_ptr<TEntity> TEntityList::After(TLink link) const {
  auto it = members_.upper_bound(link);
  return it == members_.end() ? nullptr : it->second;
}

void TEntityList::Clear() {
  std::map<TLink, std::shared_ptr<TEntity>> removed;
  removed.swap(members_);
}

std::vector<std::shared_ptr<TEntity>> TEntityList::Members() const {
  std::vector<std::shared_ptr<TEntity>> out;
  out.reserve(members_.size());
  for (const auto& [link, entity] : members_) out.push_back(entity);
  return out;
}

void TEntity::Destroy() {
  EntityList.Remove(Link);
}

std::shared_ptr<TBlock> TBlock::Create(uint8_t x, uint8_t y, uint8_t id, uint8_t set,
                                       std::vector<uint8_t> size, uint8_t flipped, float scale,
                                       uint8_t osize) {
  std::shared_ptr<TBlock> b = NewEntity<TBlock>();
  if (set >= 10) {
    // A spawn point: half-cell grid, centred on its point; no size, flip or scale.
    b->Spawn = 1;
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
    if (b->OSize == 10) b->DetermineSize();
    b->DetermineGFX();
    b->BlockRID = b->DetermineID();
  }
  return b;
}

void TBlock::Update() {
  if (BlockSet == 3) {
    switch (BlockID) {
      case 17:
      case 18:
        GFXAnim = -PlatformSwingAngle;
        break;
      case 19:
        GFXAnim = -GimmickSpinAngle;
        break;
      case 23:
        GFXAnim = -GimmickCycle;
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
  Flipped = static_cast<uint8_t>(1 - Flipped);
  // Gimmick 20 is the one block with a separate mirrored image; every other
  // block is mirrored by the drawing.
  if (BlockID == 20) Graphic = GetBlockGraphic(20, BlockSet, Flipped);
}

bool TBlock::HasPlaceholder() const {
  return Graphic == UnknownBlockImage;
}

uint8_t TBlock::ImageIndex() const {
  if (HasPlaceholder() || !Graphic || OSize >= Graphic->size()) return 0;
  return OSize;
}

void ResetEntities() {
  HeldBlock.reset();
  PrevBlock.reset();
  EntityList.Clear();
}
