// The stage entities: every block on the stage, the block at the mouse, the
// spawn points, the shelf entries and the record of a picked-up block. Each
// one is a member of the one EntityList from its creation until its Destroy.
//
// Ownership: entities are shared (std::shared_ptr). The list keeps an entity
// alive until Destroy removes it; HeldBlock, PrevBlock, the shelf's hovered
// entry or a loop variable may hold it longer, so a reference never dangles.
// Entities are made only through NewEntity<T>() (or a class's Create), which
// appends them to EntityList; their constructors take a TEntityKey that only
// NewEntity can make.
//
// Walking: use ForEachEntity / ForEachBlock. A walk visits the members in
// creation order; the visited entity, or any other, may be destroyed during
// the walk: the walk goes on with the member that follows the visited one at
// the time of the step, so a destroyed member that has not been reached yet is
// not visited, and members created during the walk are (they join the end).
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Image.h"

class TEntity;

// Only NewEntity can make a key, so every entity is a list member from birth.
class TEntityKey {
  TEntityKey() {}
  template <class T, class... Args>
  friend std::shared_ptr<T> NewEntity(Args&&... args);
};

// The entity list: members in creation order. Each member's Link is its key in
// the list; keys grow with every addition and are never reused.
class TEntityList {
 public:
  using TLink = uint64_t;  // 0: none

  TLink AddLast(std::shared_ptr<TEntity> entity);
  // Removes the member with that link; false when there is none (already removed).
  bool Remove(TLink link);
  bool Contains(TLink link) const { return Find(link) != nullptr; }
  size_t Count() const { return live_; }
  bool Empty() const { return live_ == 0; }
  // Removes every member (the start of the program, and tests).
  void Clear();

  // Visits the members in order as ForEachEntity describes: `visit` gets each
  // member (held for the visit) and returns false to stop.
  template <class F>
  void Walk(F&& visit);

 private:
  struct TSlot {
    TLink Link = 0;
    std::shared_ptr<TEntity> Entity;  // null once removed during a walk
  };
  const TSlot* Find(TLink link) const;
  void EndWalk();

  // In link order. While a walk is under way, removed members leave an empty
  // slot, so that the walk's place stays valid; the slots go when the last
  // walk ends.
  std::vector<TSlot> slots_;
  size_t live_ = 0;
  int walks_ = 0;
  bool holes_ = false;
  TLink next_ = 1;
};

template <class F>
void TEntityList::Walk(F&& visit) {
  struct TGuard {
    TEntityList& List;
    ~TGuard() { List.EndWalk(); }
  } guard{*this};
  ++walks_;
  // By index: members added during the walk may move the slots.
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].Entity) continue;
    if (!visit(slots_[i].Entity)) return;
  }
}

// The one list of every entity (blocks, spawn points, shelf entries, PrevBlock).
extern TEntityList EntityList;

class TBasicObject {
 public:
  virtual ~TBasicObject() = default;
  TBasicObject(const TBasicObject&) = delete;
  TBasicObject& operator=(const TBasicObject&) = delete;

  uint16_t X = 0;  // layout offset of a shelf entry; 0 for blocks
  uint16_t Y = 0;  // layout position of a shelf entry; 0 for blocks
  uint16_t W = 0;
  uint16_t H = 0;
  TEntityList::TLink Link = 0;  // the object's key in EntityList
  ImageArray Graphic;           // images by size class (0 S, 1 M, 2 L); null until derived

 protected:
  TBasicObject() = default;
};

class TEntity : public TBasicObject {
 public:
  explicit TEntity(TEntityKey) {}

  // Removes the entity from EntityList. It lives on while references remain.
  // Destroying twice does nothing more.
  virtual void Destroy();
  bool InList() const { return EntityList.Contains(Link); }

  uint8_t BlockID = 0;           // identifier within the set
  uint8_t BlockSet = 0;          // 0 BASIC, 2 FIX, 3 GIMMICK, 10 spawn point
  uint8_t BlockRID = 0;          // row in the set's catalogue tables; 0 for spawn points
  uint8_t OSize = 0;             // size class 0 S, 1 M, 2 L (10 asks Create to derive it)
  int32_t OPos = 0;              // column + 18 x row (blocks), column + 36 x row (spawn points)
  std::vector<uint8_t> GFXSize;  // width and height in cells as read from a file, or empty
  float GFXScale = 0.0f;
  uint16_t GFXWidth = 0;   // pixel width of the drawn image; column width for shelf entries
  uint16_t GFXHeight = 0;  // shelf entries only
  int32_t GFXPosX = 0;     // draw point of the image from the anchor cell's top-left corner
  int32_t GFXPosY = 0;
  uint8_t Flipped = 0;  // 0 normal, 1 mirrored
  // Whole cells the block claims left of, above, below and right of its anchor cell.
  uint8_t RedLeft = 0;
  uint8_t RedTop = 0;
  uint8_t RedBottom = 0;
  uint8_t RedRight = 0;
};

// A placed block, the held block, or a spawn point.
class TBlock final : public TEntity {
 public:
  explicit TBlock(TEntityKey key) : TEntity(key) {}

  // Builds a block (set below 10) or a spawn point (set 10 or more) and returns
  // it, already a member of EntityList. x and y are the column and row on the
  // block grid (on the half-cell grid for spawn points). osize 10 derives the
  // size class from size[0] (the width in cells).
  static std::shared_ptr<TBlock> Create(uint8_t x, uint8_t y, uint8_t id, uint8_t set,
                                        std::vector<uint8_t> size, uint8_t flipped, float scale,
                                        uint8_t osize);

  // Refreshes GFXAnim from the animation clocks below.
  virtual void Update();
  // Clears the draw offsets, the middle offsets and the extent fields.
  virtual void ResetVars();
  // Toggles Flipped; a MirroredImage gimmick also swaps to or from its
  // mirrored image.
  virtual void FlipObject();
  // The block's catalogue row for BlockSet, BlockID and Stage.StageTheme.
  virtual uint8_t DetermineID();
  // Derives OSize from GFXSize (missing elements count as 0); a result above
  // 2 is an overflow: a debug-log line and OSize 0.
  virtual void DetermineSize();
  // Derives Graphic, Valid, the offsets, the extent fields, Flippable,
  // MPRadius, GFXWidth and BlockRID for the current Stage.StageTheme. Run ResetVars
  // first when re-deriving an existing block.
  //
  // A block whose set and identifier have no image in the current theme gets
  // the placeholder BlockImages.UnknownBlockImage, Valid 0, Flippable 0 and no geometry,
  // but keeps its OSize, so it returns at its own size when its theme comes
  // back. The placeholder has a single image: draw and measure a block with
  // Graphic[ImageIndex()], never Graphic[OSize].
  virtual void DetermineGFX();

  // True when Graphic is the placeholder BlockImages.UnknownBlockImage.
  bool HasPlaceholder() const;
  // The index into Graphic of the image to draw: OSize, or 0 for the
  // placeholder and for any array with no image at OSize (GIMMICK 25's single
  // image).
  uint8_t ImageIndex() const;

  uint8_t Spawn = 0;    // 1 for a spawn point
  int32_t GFXMidX = 0;  // middle of the drawn area from the middle of the anchor cell
  int32_t GFXMidY = 0;
  float GFXAnim = 0.0f;   // animation value of an animated gimmick
  uint8_t Flippable = 0;  // 1 when a flipped block is drawn mirrored
  uint8_t Placed = 0;     // 1 once dropped on the stage or loaded
  uint8_t Available = 0;  // 1 when placed and drawn inside the stage in the last frame
  uint8_t Valid = 0;      // 1 valid / drawn inside, 2 visited but not drawn inside, 0 no image
  uint8_t MPRadius = 0;   // swing amplitude in pixels of the swinging platforms
};

// The remembered state of a picked-up block before its move; the editor copies
// OPos, BlockID, BlockSet, OSize, Flipped and GFXSize into its TEntity fields.
class TPrevBlock final : public TEntity {
 public:
  explicit TPrevBlock(TEntityKey key) : TEntity(key) {}

  uint8_t Active = 0;  // 1 while a picked-up placed block is remembered
  uint8_t Spawn = 0;   // 1 when the remembered object is a spawn point
};

// Writes one of the four shared theme block layouts (pattern 1 to 4) for the
// block's OSize: draw offsets, extent fields and middle offsets. Any other
// pattern, or a size class above 2, writes nothing.
void SetFixBlockLayout(TBlock& block, uint8_t pattern);

// Makes an entity of class T (constructed with a TEntityKey and args) and
// appends it to EntityList.
template <class T, class... Args>
std::shared_ptr<T> NewEntity(Args&&... args) {
  static_assert(std::is_base_of_v<TEntity, T>);
  auto entity = std::make_shared<T>(TEntityKey(), std::forward<Args>(args)...);
  entity->Link = EntityList.AddLast(entity);
  return entity;
}

// Visits every member of EntityList of class T (or derived from it), in
// order, as std::shared_ptr<T>. The callback may return bool: false stops the
// walk. Destroying or creating entities inside the callback is safe (see top).
template <class T = TEntity, class F>
void ForEachEntity(F&& visit) {
  EntityList.Walk([&visit](const std::shared_ptr<TEntity>& entity) {
    T* cast;
    if constexpr (std::is_same_v<T, TEntity>)
      cast = entity.get();
    else if constexpr (std::is_final_v<T>) {
      // A class that nothing derives from is told by its type alone, which
      // costs a comparison where a dynamic cast searches the class tree:
      // walks over hundreds of members run several times a frame.
      TEntity& object = *entity;
      cast = typeid(object) == typeid(T) ? static_cast<T*>(entity.get()) : nullptr;
    } else
      cast = dynamic_cast<T*>(entity.get());
    if (!cast) return true;
    // A reference of its own: the visit may destroy the member.
    std::shared_ptr<T> member(entity, cast);
    if constexpr (std::is_same_v<std::invoke_result_t<F&, std::shared_ptr<T>&>, bool>) {
      return static_cast<bool>(visit(member));
    } else {
      visit(member);
      return true;
    }
  });
}

// Visits every TBlock (placed blocks, the held block, spawn points), skipping
// shelf entries and PrevBlock.
template <class F>
void ForEachBlock(F&& visit) {
  ForEachEntity<TBlock>(std::forward<F>(visit));
}

// Destroys every block ForEachBlock visits: the stage is left without blocks.
void DestroyAllBlocks();

// The single TPrevBlock, made at start-up behind the shelf entries.
extern std::shared_ptr<TPrevBlock> PrevBlock;
// The editor's block at the mouse (or, in the idle tool, the placed block under
// it), or null. Kept here so the stage code reads it without the editor.
extern std::shared_ptr<TBlock> HeldBlock;

// Animation clocks of the gimmicks, advanced by the editor every tick and read
// by TBlock::Update: platform swing and spin angles in degrees, and the cycle
// of the conveyor (starts at -10).
struct TGimmickClocks {
  float PlatformSwingAngle = 0.0f;
  float GimmickSpinAngle = 0.0f;
  float GimmickCycle = -10.0f;

  void Reset() { *this = {}; }
};
extern TGimmickClocks GimmickClocks;

// Empties EntityList and drops PrevBlock and HeldBlock (tests; a new start).
void ResetEntities();
