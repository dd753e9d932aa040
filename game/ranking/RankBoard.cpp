/*
 * Holds the installed panel pointer without owning it; nothing here deletes it.
 */
#include "ranking/RankBoard.h"

namespace {
IRankBoard* s_pRankBoard = nullptr;
}

void SetRankBoard(IRankBoard* board) {
    s_pRankBoard = board;
}

IRankBoard* FindRankBoard() {
    return s_pRankBoard;
}
