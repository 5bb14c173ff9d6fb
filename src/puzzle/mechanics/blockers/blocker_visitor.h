/*
 * Gives callers one pure overload for each blocker class, so that code can be chosen by the
 * concrete class without casts. The classes are only forward-declared, because a reference
 * parameter needs no definition of its class.
 */
#pragma once

namespace Mahjong::Mechanics {

class IceBlocker;
class QuestionsBox;
class ChainBlocker;
class GrassBlocker;
class SuitcaseBlocker;
class GullBlocker;
class StoneBlocker;
class CurtainBlocker;
class JellyBlocker;
class MapBlocker;
class BubbleBlocker;
class GeneratorBlocker;
class OverlapBlocker;
class KeyBlocker;

/// For work that differs by the class of a blocker, such as a tool that describes a board.
class IBlockerVisitor {
public:
    virtual ~IBlockerVisitor() = default;

    // With every overload pure, a concrete visitor has to handle each class, and an overload added
    // here stops such visitors from compiling until they implement it.
    virtual void Visit(IceBlocker& blocker) = 0;
    virtual void Visit(QuestionsBox& blocker) = 0;
    virtual void Visit(ChainBlocker& blocker) = 0;
    virtual void Visit(GrassBlocker& blocker) = 0;
    virtual void Visit(SuitcaseBlocker& blocker) = 0;
    virtual void Visit(GullBlocker& blocker) = 0;
    virtual void Visit(StoneBlocker& blocker) = 0;
    virtual void Visit(CurtainBlocker& blocker) = 0;
    virtual void Visit(JellyBlocker& blocker) = 0;
    virtual void Visit(MapBlocker& blocker) = 0;
    virtual void Visit(BubbleBlocker& blocker) = 0;
    virtual void Visit(GeneratorBlocker& blocker) = 0;
    virtual void Visit(OverlapBlocker& blocker) = 0;
    virtual void Visit(KeyBlocker& blocker) = 0;
};

}
