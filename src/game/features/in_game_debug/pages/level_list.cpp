/*
 * Shows levels in a recycling list, with several level cells on each line. The controller keeps
 * the rows and answers the list's requests for lines; a line view hands each of its cells one row,
 * and the cell paints itself from it. While a cell shows a row, the row's selection callback
 * points at that cell, so changing the selection in the data repaints it without a reload. Button
 * taps go the other way, through the delegates stored in the row.
 */
#include "game/features/in_game_debug/pages/level_list.h"

#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(MahjongRowCellView);
REGISTER_TYPE(MahjongGroupRowCellView);
REGISTER_TYPE(MahjongScrollerController);

using ::Mahjong::API::GameModeType;
using ::Mahjong::API::LevelDifficulty;

// The handlers are attached once and look up the row at the moment of the tap, so they stay right
// when the cell is reused for another level.
void MahjongRowCellView::WhenCreated() {
    if (_levelButton)
        _levelButton->OnClick.Subscribe(this, [this] { Call(&MahjongRowCellData::ClickDelegate); });
    if (_plusButton)
        _plusButton->OnClick.Subscribe(this, [this] { Call(&MahjongRowCellData::PlusDelegate); });
    if (_minusButton)
        _minusButton->OnClick.Subscribe(this, [this] { Call(&MahjongRowCellData::MinusDelegate); });
}

// The parameter says which of the row's delegates to run, so three buttons share one path. An
// empty cell or an unset delegate makes the tap do nothing. The local reference keeps the row, and
// with it the running delegate, alive if the handler gives the cell other data.
void MahjongRowCellView::Call(const MahjongRowCellData::CellDelegate MahjongRowCellData::* which) {
    // The row may change under the handler.
    const Ref<MahjongRowCellData> row = CurrentData;
    if (row && (*row).*which)
        ((*row).*which)(Handle<MahjongRowCellView>(this));
}

void MahjongRowCellView::UnSubscribe() {
    if (CurrentData)
        CurrentData->SelectedChanged = nullptr;
}

void MahjongRowCellView::SetData(int dataIndex, Ref<MahjongRowCellData> row) {
    // Must come before CurrentData is replaced, or the old row would go on repainting a cell that
    // now shows another level.
    UnSubscribe();
    if (_root)
        _root->SetActive(row != nullptr);
    if (row) {
        // The callback holds a handle and tests it, because a row can outlive the view that showed
        // it.
        row->SelectedChanged = [view = Handle<MahjongRowCellView>(this)](bool selected) {
            if (view)
                view->SetSelected(selected);
        };
        SetSelected(row->Selected());
        _levelText->SetText(row->LevelText);
        _attemptsText->SetText(Format("{0}", row->LevelProgress.Attempts));
        if (_luckyText) {
            _luckyText->SetText(std::to_string(row->LuckyCount));
            _luckyText->GetNode().SetActive(row->LuckyCount > 0);
        }
        _bulbImage->GetNode().SetActive(row->LevelProgress.LevelStarted);
        // A swapped level takes its colour first, whatever its attempts. Otherwise a started level
        // with 0 attempts gets the good colour, and one with 1 or more gets the started colour.
        if (row->LevelProgress.SwapGuid && !row->LevelProgress.SwapGuid->empty())
            _bulbImage->Color = _swappedColor;
        else if (row->LevelProgress.LevelStarted)
            _bulbImage->Color = row->LevelProgress.Attempts != 0 ? _startedColor : _goodColor;
        if (_swapImage)
            _swapImage->SetActive(row->HasSwap);
        switch (row->LevelMeta.LevelDifficulty) {
        case LevelDifficulty::easy:
            _difficultyImage->Color = _easyColor;
            break;
        case LevelDifficulty::normal:
            _difficultyImage->Color = _normalColor;
            break;
        case LevelDifficulty::heavy:
            _difficultyImage->Color = _hardColor;
            break;
        case LevelDifficulty::bonus:
            _difficultyImage->Color = _bonusColor;
            break;
        default:
            throw std::out_of_range("The level difficulty " +
                                    std::to_string(static_cast<int>(row->LevelMeta.LevelDifficulty)) +
                                    " has no colour.");
        }
        // Comes after the switch so that this mode overrides the difficulty's colour. The
        // difficulty must still be one of the four above, or the switch has already thrown.
        if (row->LevelMeta.GameModeType == GameModeType::MoneyCollecting)
            _difficultyImage->Color = _bonusColor;
        if (row->Level) {
            const size_t stages = row->Level->Stages.size();
            // Markers appear only from two stages on: a level with 3 stages lights markers 0 to 2,
            // and one with a single stage lights none.
            for (size_t marker = 0; marker < _stages.size(); ++marker)
                if (_stages[marker])
                    _stages[marker]->SetActive(stages >= 2 && marker < stages);
        }
    } else if (_backgroundImage) {
        _backgroundImage->Color = _baseColor;
    }
    DataIndex = dataIndex;
    CurrentData = std::move(row);
}

void MahjongRowCellView::SetSelected(bool selected) {
    if (_backgroundImage)
        _backgroundImage->Color = selected ? _selectedColor : _baseColor;
}

void MahjongGroupRowCellView::SetData(const std::vector<Ref<MahjongRowCellData>>& rows, int startingIndex) {
    for (size_t cell = 0; cell < RowCellViews.size(); ++cell) {
        const size_t index = static_cast<size_t>(startingIndex) + cell;
        // Cells past the end get null, which hides their root; the last line is often only partly
        // filled.
        if (RowCellViews[cell])
            RowCellViews[cell]->SetData(static_cast<int>(index), index < rows.size() ? rows[index] : nullptr);
    }
}

void MahjongScrollerController::Initialize(std::vector<Ref<MahjongRowCellData>> rows) {
    _data = std::move(rows);
    if (!_scroller->Source)
        _scroller->Source = this;
    _scroller->LookAheadBefore = _scroller->LookAheadAfter = 0;
    _scroller->Reload();
}

int MahjongScrollerController::GetNumberOfCells() {
    // Rounds up so that a partial line counts: 11 levels give (11 + 4) / 5 = 3 lines.
    return (static_cast<int>(_data.size()) + NumberOfCellsPerRow - 1) / NumberOfCellsPerRow;
}

Handle<Node> MahjongScrollerController::GetCellView(RecyclingList& list, int index) {
    const Handle<Node> row = list.TakeCell(_groupRowCellViewTemplate);
    row->GetComponent<MahjongGroupRowCellView>()->SetData(_data, index * NumberOfCellsPerRow);
    SetCellName(*row, "Row", index);
    return row;
}

void MahjongScrollerController::SetCellName(Node& cellView, std::string_view rootName, int dataIndex) {
    const int first = dataIndex * NumberOfCellsPerRow;
    cellView.SetName(Format("[{0}] {1} to {2}", rootName, first, first + NumberOfCellsPerRow - 1));
}

void MahjongScrollerController::JumpTo(int dataIndex) {
    if (_scroller && _scroller->GetNode().IsActive())
        _scroller->JumpTo(dataIndex / NumberOfCellsPerRow);
}

}
