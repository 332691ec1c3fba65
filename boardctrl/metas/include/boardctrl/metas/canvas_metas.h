#pragma once
// The board objects that need more than the board model: the function graph (formulas of the
// expression language) and the language-teaching metas (pinyin over Chinese text, a character
// from its strokes, phonetics over English words).

namespace boardctrl {

// Registers this module's meta classes in the registry's order (once; later calls change
// nothing): TRuvoFuncCurveMeta, TPinyinMeta, TStrokeMeta, TEngPhoneticsMeta.
void RegisterCanvasMetas();

}  // namespace boardctrl
