#pragma once
// The rows of display lists that the layout tests expect, by what they stand for.
#include "EngineSupport.h"

inline NodeRow none() {
    return {NODE_NONE, 0, 0, 0, 0};
}
inline NodeRow line(int h) {
    return {NODE_LINE, h, 0, 0, 0};
}
inline NodeRow newline() {
    return {NODE_NEWLINE, 0, 0, 0, 0};
}
inline NodeRow clear() {
    return {NODE_CLEAR, 0, 0, 0, 0};
}
inline NodeRow scrollStep(int h) {
    return {NODE_SCROLL, h, 0, 0, 0};
}
inline NodeRow run(int x, int start, int length) {
    return {NODE_TEXT, 0, x, start, length};
}
inline NodeRow keyWait(int x) {
    return {NODE_KEYWAIT, 0, x, 0, 0};
}
inline NodeRow charWait(int ms = 60) {
    return {NODE_CHARWAIT, ms, 0, 0, 0};
}
inline NodeRow tagNode(int kind, int x, int value = 0) {
    return {kind, value, x, 0, 0};
}
