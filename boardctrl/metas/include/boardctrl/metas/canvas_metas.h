#pragma once
// The board objects that need more than the board model: the language-teaching metas
// (pinyin over Chinese text, a character from its strokes, phonetics over English words).

namespace boardctrl {

// Registers this module's meta classes in the registry's order (once; later calls change
// nothing): TPinyinMeta, TStrokeMeta, TEngPhoneticsMeta. The function graph's class goes
// before them when it is built.
void RegisterCanvasMetas();

}  // namespace boardctrl
