#pragma once
// The message the memo starts with: it shows off the size, style, colour, key-wait and wait
// tags. UTF-8, one entry a line.
inline constexpr const char* SampleMessage[] = {
    "<+2>このプログラムは、",
    "ゲーム制作ツール<clBlue><+2><B>ズノラク<N><-2><clBlack>より<clRed>メッセージ表示用のクラス"
    "<clBlack>を抜粋して再利用できるようにしたものです。<KEY>",
    "<B>ゲームに適する<N>ように作成されたものですが、単に一文字ずつ文字表示をするだけでなく、文字の"
    "<+4>拡大<-4>や<-4>縮小<+4>、<+2><B>太字<N><-2>や<+2><I>斜体<N><-2> など自在な<clBlue><+2>"
    "文字効果<-2><clBlack>をおこなうことができるようになっています。<KEY>",
    " ",
    "詳しい説明は、<clPurple>ドキュメント<clBlack>を参照してください。<W10>",
    "あなたの作成するゲームの手助けとなれることを…",
};
