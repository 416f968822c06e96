#include "board/BoardLayout.h"

#include <cmath>

std::int32_t MakeEvenDown(std::int32_t value) { return (value & 1) != 0 ? value - 1 : value; }

std::int32_t MakeEvenUp(std::int32_t value) { return (value & 1) != 0 ? value + 1 : value; }

std::int32_t StretchedWidth(float rawWidth, float scaleX) {
    return static_cast<std::int32_t>(std::rint(scaleX * rawWidth));
}

BoardLayout ComputeBoardLayout(const BoardLayoutInput& in) {
    BoardLayout out;
    if (in.columns < 1) return out;
    const std::int32_t W = MakeEvenDown(StretchedWidth(in.rawWidth, in.scaleX));
    const std::int32_t H = MakeEvenUp(static_cast<std::int32_t>(std::ceil(in.topY - in.bottomY)));
    const std::int32_t T = MakeEvenUp(static_cast<std::int32_t>(std::floor(in.topY)) - H / 2);
    const std::int32_t S =
        MakeEvenUp(static_cast<std::int32_t>(std::ceil(static_cast<float>(W) / static_cast<float>(in.columns))));
    if (S - 4 <= 0) return out;
    const std::int32_t G = static_cast<std::int32_t>(std::ceil(in.bottomY + static_cast<float>(S / 2 - T)));
    const std::int32_t U = MakeEvenUp(static_cast<std::int32_t>(std::ceil(in.bottomY - static_cast<float>(T))));
    out.valid = true;
    out.width = W;
    out.height = H;
    out.top = T;
    out.cellSize = S;
    out.pitch = S - 4;
    out.boardY = MakeEvenDown(G);
    out.drawArea = BoardRect{-W / 2, U + 2, W, H - 4};
    out.drawFirstY = MakeEvenDown(in.rows * (S - 4) + out.drawArea.y + 80);
    out.leftX = W / 2 - S / 2;
    return out;
}
