<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Folder</source>
        <comment>All other platforms</comment>
        <translation>フォルダ</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>ドライブ</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
</context>
<context>
    <name>TForm</name>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>N, the number whose divisors are drawn</source>
        <translation>N：約数を描く整数</translation>
    </message>
    <message>
        <source>Level rows, plain numbers</source>
        <translation>段ごとに並べる、数字だけ</translation>
    </message>
    <message>
        <source>Level rows, numbers in boxes</source>
        <translation>段ごとに並べる、枠付きの数字</translation>
    </message>
    <message>
        <source>Prime lattice, oblique projection, plain numbers</source>
        <translation>素因数の格子、斜投影、数字だけ</translation>
    </message>
    <message>
        <source>Prime lattice, oblique projection, numbers in boxes</source>
        <translation>素因数の格子、斜投影、枠付きの数字</translation>
    </message>
    <message>
        <source>Prime lattice, 45-degree projection, plain numbers</source>
        <translation>素因数の格子、45度投影、数字だけ</translation>
    </message>
    <message>
        <source>Prime lattice, 45-degree projection, numbers in boxes</source>
        <translation>素因数の格子、45度投影、枠付きの数字</translation>
    </message>
    <message>
        <source>Choose the screen colour</source>
        <translation>画面の色を選ぶ</translation>
    </message>
    <message>
        <source>Save picture as…</source>
        <translation>名前を付けて図を保存…</translation>
    </message>
    <message>
        <source>Copy picture</source>
        <translation>図をコピー</translation>
    </message>
    <message>
        <source>Whole drawing</source>
        <translation>図の全体を表示</translation>
    </message>
    <message>
        <source>Save picture as</source>
        <translation>名前を付けて図を保存</translation>
    </message>
    <message>
        <source>PNG image</source>
        <translation>PNG 画像</translation>
    </message>
    <message>
        <source>SVG drawing</source>
        <translation>SVG 図形</translation>
    </message>
    <message>
        <source>PDF document</source>
        <translation>PDF 文書</translation>
    </message>
    <message>
        <source>TeX (TikZ picture)</source>
        <translation>TeX（TikZ の図）</translation>
    </message>
    <message>
        <source>DOT (Graphviz)</source>
        <translation>DOT（Graphviz）</translation>
    </message>
    <message>
        <source>Cannot save the picture as &quot;%1&quot;: name a .png, .svg, .pdf, .tex, .dot or .html file.</source>
        <translation>図を「%1」に保存できません。名前の末尾を .png、.svg、.pdf、.tex、.dot、.html のどれかにしてください。</translation>
    </message>
    <message>
        <source>Cannot save the picture as &quot;%1&quot;: %2</source>
        <translation>図を「%1」に保存できません：%2</translation>
    </message>
    <message>
        <source>Cannot save the picture as &quot;%1&quot;: at this zoom it is too large for an image (at most 16384 pixels a side). Zoom out, or save it as SVG or PDF.</source>
        <translation>図を「%1」に保存できません。この倍率では画像として大きすぎます（一辺 16384 ピクセルまで）。縮小するか、SVG か PDF で保存してください。</translation>
    </message>
    <message>
        <source>Web page</source>
        <translation>Web ページ</translation>
    </message>
    <message>
        <source>Zoom %1</source>
        <translation>拡大率 %1</translation>
    </message>
    <message>
        <source>Hasse diagram</source>
        <translation>ハッセ図</translation>
    </message>
    <message>
        <source>Hasse diagram of %1: %2 divisors on %3 levels</source>
        <translation>%1 のハッセ図：約数 %2 個、%3 段</translation>
    </message>
    <message>
        <source>%1 divisor</source>
        <translation>約数 %1 個</translation>
    </message>
    <message>
        <source>%1 divisors</source>
        <translation>約数 %1 個</translation>
    </message>
    <message>
        <source>cofactor %1 / %2 = %3</source>
        <translation>対になる約数 %1 / %2 = %3</translation>
    </message>
    <message>
        <source>gcd(%1, %2) = %3, lcm(%1, %2) = %4</source>
        <translation>最大公約数 gcd(%1, %2) = %3、最小公倍数 lcm(%1, %2) = %4</translation>
    </message>
    <message>
        <source>Saving &quot;%1&quot;…</source>
        <translation>「%1」を保存しています…</translation>
    </message>
    <message>
        <source>lit as a divisor</source>
        <translation>約数として強調表示中</translation>
    </message>
    <message>
        <source>lit as a multiple</source>
        <translation>倍数として強調表示中</translation>
    </message>
    <message>
        <source>lit as a divisor and a multiple</source>
        <translation>約数かつ倍数として強調表示中</translation>
    </message>
    <message>
        <source>Copying the picture…</source>
        <translation>図をコピーしています…</translation>
    </message>
    <message>
        <source>%1, and replacing it would take it from its owner</source>
        <translation>%1。置き換えると、ファイルが持ち主のものでなくなります</translation>
    </message>
</context>
</TS>
