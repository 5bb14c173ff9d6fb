#pragma once

#include "engine/ui/recycling_list.h"
#include "puzzle/api/level.h"
#include "puzzle/api/level_meta.h"
#include "puzzle/api/progress_data.h"

#include <functional>

namespace Pelagrin {
class Button;
class Image;
class Text;
}

namespace Pelagrin::Game::Features::InGameDebug {

class MahjongRowCellView;

/// What a line of the list shows.
class MahjongCellData : public Object {};

/// One level of the list.
class MahjongRowCellData final : public MahjongCellData {
public:
    using CellDelegate = std::function<void(Handle<MahjongRowCellView>)>;

    /// Its global index.
    int Index = 0;
    /// Its place in its range.
    int InternalIndex = 0;
    bool HasSwap = false;
    std::string LevelText;
    ::Mahjong::API::LevelProgress LevelProgress;
    ::Mahjong::API::LevelMeta LevelMeta;
    /// The level's document, when the list has read it: its stages are marked.
    Ref<::Mahjong::API::MahjongLevel> Level;
    int LuckyCount = 0;
    CellDelegate ClickDelegate;
    CellDelegate PlusDelegate;
    CellDelegate MinusDelegate;
    /// Set by the view that shows the row.
    std::function<void(bool)> SelectedChanged;

    bool Selected() const { return _selected; }
    void SetSelected(bool selected) {
        if (selected == _selected)
            return;
        _selected = selected;
        if (SelectedChanged)
            SelectedChanged(selected);
    }

private:
    bool _selected = false;
};

/// One level's cell: its number, its attempts with a button either side, its difficulty and whether it was started.
class MahjongRowCellView final : public Component {
public:
    int DataIndex = 0;
    Ref<MahjongRowCellData> CurrentData;

    void SetData(int dataIndex, Ref<MahjongRowCellData> row);
    void SetSelected(bool selected);

private:
    void WhenCreated() override;
    void WhenDisabled() override { UnSubscribe(); }
    void UnSubscribe();
    void Call(const MahjongRowCellData::CellDelegate MahjongRowCellData::* which);

    Handle<Node> _root;
    Handle<Text> _levelText;
    Handle<Text> _attemptsText;
    Handle<Text> _luckyText;
    Handle<Button> _levelButton;
    Handle<Button> _plusButton;
    Handle<Button> _minusButton;
    Handle<Image> _backgroundImage;
    Handle<Image> _difficultyImage;
    Handle<Image> _bulbImage;
    Handle<Node> _swapImage;
    std::vector<Handle<Node>> _stages;
    Color _baseColor = Color::White;
    Color _selectedColor = Color::White;
    Color _swappedColor = Color::White;
    Color _startedColor = Color::White;
    Color _goodColor = Color::White;
    Color _easyColor = Color::White;
    Color _normalColor = Color::White;
    Color _hardColor = Color::White;
    Color _bonusColor = Color::White;

    FIELDS(_root, _levelText, _attemptsText, _luckyText, _levelButton, _plusButton, _minusButton, _backgroundImage,
           _difficultyImage, _bulbImage, _swapImage, _stages, _baseColor, _selectedColor, _swappedColor, _startedColor,
           _goodColor, _easyColor, _normalColor, _hardColor, _bonusColor);
};

/// A line of the recycling list.
class MahjongCellView : public Component {};

/// A line of five cells.
class MahjongGroupRowCellView final : public MahjongCellView {
public:
    std::vector<Handle<MahjongRowCellView>> RowCellViews;

    void SetData(const std::vector<Ref<MahjongRowCellData>>& rows, int startingIndex);

    FIELDS(Named("rowCellViews", RowCellViews));
};

/// The source of the recycling list: five levels a line.
class MahjongScrollerController final : public Component, public IListSource {
public:
    static constexpr int NumberOfCellsPerRow = 5;

    void Initialize(std::vector<Ref<MahjongRowCellData>> rows);
    /// Brings the line of that level to the top, at once.
    void JumpTo(int dataIndex);
    /// "[Row] 5 to 9" for the second line.
    static void SetCellName(Node& cellView, std::string_view rootName, int dataIndex);

    int GetNumberOfCells() override;
    float GetCellViewSize(int) override { return _rowHeight; }
    Handle<Node> GetCellView(RecyclingList& list, int index) override;

private:
    float _rowHeight = 200;
    Handle<RecyclingList> _scroller;
    Template _groupRowCellViewTemplate;
    std::vector<Ref<MahjongRowCellData>> _data;

    FIELDS(_rowHeight, _scroller, _groupRowCellViewTemplate);
};

}
