<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Brinefall：驾驶驱逐舰，用深水炸弹消灭海底的潜艇。
本游戏为免费软件，欢迎复制和转发给朋友。
制作：Quillmoss 工作室
如有意见和建议，欢迎来信交流。
版本:0.1</source>
        <translation>Brinefall: sink the submarines with depth charges.
Free software: copy it and pass it on to friends.
Made by the Quillmoss studio
Comments and ideas are always welcome.
Version:0.1</translation>
    </message>
</context>
<context>
    <name>CCommandLine</name>
    <message>
        <source>观看回放文件 &lt;file&gt;：一局录下的游戏，只看不玩，
不进荣誉榜。空格暂停或继续，句号走一步，
1、2、4、8 选择速度。</source>
        <translation>Watches the replay file &lt;file&gt;: a recorded game,
watched, not played, and not entered in the honor
roll. Space pauses or goes on, full stop steps once,
1, 2, 4, 8 choose the speed.</translation>
    </message>
    <message>
        <source>Brinefall，投放深水炸弹的街机游戏。</source>
        <translation>Brinefall, an arcade game of depth charges.</translation>
    </message>
    <message>
        <source>用 &lt;n&gt; 作为游戏随机数的种子，
&lt;n&gt; 为 0 到 4294967295。</source>
        <translation>Seeds the game's random numbers with &lt;n&gt;,
&lt;n&gt; from 0 to 4294967295.</translation>
    </message>
    <message>
        <source>以 &lt;n&gt; 倍大小显示游戏区，&lt;n&gt; 为 1 到 4。
游戏中 Ctrl+=（或 Ctrl++）和 Ctrl+- 放大、
缩小一级，Ctrl+0 回到原大小，所选大小会被
记住。屏幕放不下的大小不被采用并会告知：
启动时改用放得下的最大大小。</source>
        <translation>Shows the field at &lt;n&gt; times its size, &lt;n&gt; from 1 to 4.
In the game Ctrl+= (or Ctrl++) and Ctrl+- make it
one size larger or smaller, Ctrl+0 brings back the
normal size, and the size chosen is remembered. A
size the screen cannot hold is refused and said so:
at the start the largest one that fits is used.</translation>
    </message>
    <message>
        <source>--seed 需要 0 到 4294967295 之间的整数。</source>
        <translation>--seed needs an integer from 0 to 4294967295.</translation>
    </message>
    <message>
        <source>--scale 需要 1 到 %1 之间的整数。</source>
        <translation>--scale needs an integer from 1 to %1.</translation>
    </message>
</context>
<context>
    <name>CDialog</name>
    <message>
        <source>请输入一个整数。</source>
        <translation>Please enter an integer.</translation>
    </message>
    <message>
        <source>请输入一个 %1 到 %2 之间的整数。</source>
        <translation>Please enter an integer from %1 to %2.</translation>
    </message>
</context>
<context>
    <name>CGameApp</name>
    <message>
        <source>屏幕放不下 %1 倍大小，改用 %2 倍。</source>
        <translation>the screen cannot hold the field at %1×; %2× is used instead.</translation>
    </message>
    <message>
        <source>无法保存窗口大小。</source>
        <translation>the window size could not be saved.</translation>
    </message>
    <message>
        <source>无法保存设置。</source>
        <translation>the settings could not be saved.</translation>
    </message>
</context>
<context>
    <name>CHonorRollDlg</name>
    <message>
        <source>荣誉榜</source>
        <translation>Honor Roll</translation>
    </message>
    <message>
        <source>好了,好了,我知道了!你很罗嗦......</source>
        <translation>All right, all right, I know! You do go on......</translation>
    </message>
    <message>
        <source>名次</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>关数</source>
        <translation>Stage</translation>
    </message>
    <message>
        <source>分数</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>暂无</source>
        <translation>None yet</translation>
    </message>
</context>
<context>
    <name>CHowToPlayDlg</name>
    <message>
        <source>游戏玩法</source>
        <translation>How to Play</translation>
    </message>
    <message>
        <source>    该游戏一共有20关：第二关开始有发射导弹的潜艇，第七关开始有袭击舰船的水母，第十关开始有喷射火球的怪鱼。如果全部通过20关后，游戏关数将折回。

游戏玩法：
        Z键：从船头投弹
        X键：从船尾投弹
        空格键：从船中间投弹
        ← →键：移动
        F2键：开始游戏
        F3键：暂停游戏
        F4键：结束游戏

记分方法：
        侦察潜艇：10分
        鱼雷潜艇：20分
        导弹潜艇：30分
        加分潜艇：40分
        水母：50 分
        喷火鱼：100分

    如果同时炸毁几艘潜艇，那么其分值会成倍增长。
Brinefall：驾驶驱逐舰，用深水炸弹消灭海底的潜艇。
本游戏为免费软件，欢迎复制和转发给朋友。
制作：Quillmoss 工作室
如有意见和建议，欢迎来信交流。
版本:0.1

【祝你玩得开心，早日登上荣誉榜！】</source>
        <translation>    20 stages: missile submarines from stage 2, jellyfish that attack ships from stage 7, fish that spit fireballs from stage 10. After stage 20 the count starts again.

How to play:
        Z: drop a charge from the bow
        X: drop a charge from the stern
        Space: drop a charge amidships
        ← →: move
        F2: start a game
        F3: pause
        F4: end the game

Scoring:
        Scout submarine: 10 points
        Torpedo submarine: 20 points
        Missile submarine: 30 points
        Bonus submarine: 40 points
        Jellyfish: 50 points
        Fire fish: 100 points

    Destroy several submarines at once and their points multiply.
Brinefall: sink the submarines with depth charges.
Free software: copy it and pass it on to friends.
Made by the Quillmoss studio
Comments and ideas are always welcome.
Version:0.1

[Have fun, and see you on the honor roll!]</translation>
    </message>
</context>
<context>
    <name>CMainWindow</name>
    <message>
        <source>游戏玩法</source>
        <translation>How to Play</translation>
    </message>
    <message>
        <source>开始游戏或按F2键</source>
        <translation>Start F2</translation>
    </message>
    <message>
        <source>暂停游戏或按F3键</source>
        <translation>Pause F3</translation>
    </message>
    <message>
        <source>结束游戏或按F4键</source>
        <translation>End F4</translation>
    </message>
    <message>
        <source>荣誉榜</source>
        <translation>Honor Roll</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>最大为 %1 倍。</source>
        <translation>The largest size is %1×.</translation>
    </message>
    <message>
        <source>屏幕放不下 %1 倍大小。</source>
        <translation>The screen cannot hold %1×.</translation>
    </message>
</context>
<context>
    <name>CNameEntryDlg</name>
    <message>
        <source>恭喜！</source>
        <translation>Congratulations!</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>你取得了前十名的好成绩,赶快输入你的大名吧！</source>
        <translation>You made the top ten! Quick, enter your name:</translation>
    </message>
    <message>
        <source>请输入不超过 %1 个字符。</source>
        <translation>Please enter no more than %1 characters.</translation>
    </message>
</context>
<context>
    <name>CSettingsDlg</name>
    <message>
        <source>按键：</source>
        <translation>Keys:</translation>
    </message>
    <message>
        <source>手柄：</source>
        <translation>Pad:</translation>
    </message>
    <message>
        <source>下键（A、×）</source>
        <translation>South (A, cross)</translation>
    </message>
    <message>
        <source>右键（B、○）</source>
        <translation>East (B, circle)</translation>
    </message>
    <message>
        <source>左键（X、□）</source>
        <translation>West (X, square)</translation>
    </message>
    <message>
        <source>左肩键</source>
        <translation>Left shoulder</translation>
    </message>
    <message>
        <source>右肩键</source>
        <translation>Right shoulder</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>恢复默认按键</source>
        <translation>Restore default keys</translation>
    </message>
    <message>
        <source>向左移动</source>
        <translation>Move left</translation>
    </message>
    <message>
        <source>向右移动</source>
        <translation>Move right</translation>
    </message>
    <message>
        <source>从船头投弹</source>
        <translation>Drop at the bow</translation>
    </message>
    <message>
        <source>从船中间投弹</source>
        <translation>Drop amidships</translation>
    </message>
    <message>
        <source>从船尾投弹</source>
        <translation>Drop at the stern</translation>
    </message>
    <message>
        <source>退格键</source>
        <translation>Backspace</translation>
    </message>
    <message>
        <source>Tab 键</source>
        <translation>Tab</translation>
    </message>
    <message>
        <source>回车键</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>Esc 键</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>空格键</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>左方向键</source>
        <translation>Left arrow</translation>
    </message>
    <message>
        <source>上方向键</source>
        <translation>Up arrow</translation>
    </message>
    <message>
        <source>右方向键</source>
        <translation>Right arrow</translation>
    </message>
    <message>
        <source>下方向键</source>
        <translation>Down arrow</translation>
    </message>
    <message>
        <source>键 %1</source>
        <translation>Key %1</translation>
    </message>
    <message>
        <source>%1 不能使用：它已是游戏或窗口自己的键。</source>
        <translation>%1 cannot be used: the game or the window keeps it.</translation>
    </message>
    <message>
        <source>%1 已用于“%2”。</source>
        <translation>%1 is already used for "%2".</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>语言：</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>音量：</source>
        <translation>Volume:</translation>
    </message>
    <message>
        <source>静音（Ctrl+M）</source>
        <translation>Mute (Ctrl+M)</translation>
    </message>
    <message>
        <source>全屏（F11 或 Alt+Enter）</source>
        <translation>Full screen (F11 or Alt+Enter)</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CReplayWatch</name>
    <message>
        <source>Brinefall — 回放 %1×</source>
        <translation>Brinefall — replay %1×</translation>
    </message>
    <message>
        <source>，已放完，与录制的一局相同</source>
        <translation>, played to its end, the same as the recorded game</translation>
    </message>
    <message>
        <source>，在第 %1 刻与录制的一局不同</source>
        <translation>, differs from the recorded game at tick %1</translation>
    </message>
    <message>
        <source>（暂停：空格继续，句号走一步）</source>
        <translation> (paused: space goes on, full stop steps once)</translation>
    </message>
</context>
<context>
    <name>CStageSelectDlg</name>
    <message>
        <source>选择关数</source>
        <translation>Choose a Stage</translation>
    </message>
    <message>
        <source>请输入开始的关数（1-20）：</source>
        <translation>Stage to start at (1-20):</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CWorldTexts</name>
    <message>
        <source> 分数:</source>
        <translation>Score:</translation>
    </message>
    <message>
        <source> 关数:</source>
        <translation>Stage:</translation>
    </message>
    <message>
        <source> 最高分:</source>
        <translation>Best:</translation>
    </message>
    <message>
        <source>命数:</source>
        <translation>Lives</translation>
    </message>
    <message>
        <source>按 F2 键开始游戏</source>
        <translation>Press F2 to start</translation>
    </message>
    <message>
        <source>游戏处于暂停状态，F3 恢复</source>
        <translation>Paused. Press F3 to resume</translation>
    </message>
    <message>
        <source>祝贺你通过第 %1 关</source>
        <translation>Well done, stage %1 cleared</translation>
    </message>
    <message>
        <source>准备进入第 %1 关</source>
        <translation>Get ready for stage %1</translation>
    </message>
    <message>
        <source>游戏结束</source>
        <translation>Game over</translation>
    </message>
    <message>
        <source>按 F2 键重新开始游戏</source>
        <translation>Press F2 to play again</translation>
    </message>
    <message>
        <source>你还有 %1 次机会</source>
        <translation>You have %1 more chances</translation>
    </message>
    <message>
        <source>准备好! 游戏马上开始</source>
        <translation>Get ready! Play resumes now</translation>
    </message>
    <message>
        <source>捡到无敌金钟罩一个</source>
        <translation>You caught a shield</translation>
    </message>
    <message>
        <source>你的船会在一段时间内不怕水雷</source>
        <translation>Mines cannot harm your ship for a while</translation>
    </message>
    <message>
        <source>捡到核武器一枚</source>
        <translation>You caught a nuclear strike</translation>
    </message>
    <message>
        <source>所有潜艇都被你炸毁了</source>
        <translation>Every submarine is destroyed</translation>
    </message>
    <message>
        <source>捡到定子一枚</source>
        <translation>You caught a freeze</translation>
    </message>
    <message>
        <source>所有的船都被定住 %1 秒钟时间</source>
        <translation>Every boat is frozen for %1 seconds</translation>
    </message>
    <message>
        <source>获得 %1 分的奖励</source>
        <translation>A bonus of %1 points</translation>
    </message>
    <message>
        <source>捡到一次进攻机会</source>
        <translation>You caught an extra life</translation>
    </message>
    <message>
        <source>按标尺上对应的数字</source>
        <translation>Press a digit of the ruler</translation>
    </message>
    <message>
        <source>可以直接到达对应的位置</source>
        <translation>to sail straight to its mark</translation>
    </message>
    <message>
        <source>获得法宝--永远无敌</source>
        <translation>Magic treasure: invincible for ever</translation>
    </message>
    <message>
        <source>能够越过20关，非常了不起，游戏的</source>
        <translation>You made it past stage 20: remarkable!</translation>
    </message>
</context>
<context>
    <name>StartUp</name>
    <message>
        <source>需要图形桌面会话（X11 或 Wayland），但 DISPLAY 和 WAYLAND_DISPLAY 都没有设置。</source>
        <translation>needs a graphical desktop session (X11 or Wayland), but neither DISPLAY nor WAYLAND_DISPLAY is set.</translation>
    </message>
    <message>
        <source>需要图形桌面会话（X11 或 Wayland），但 DISPLAY 没有设置。</source>
        <translation>needs a graphical desktop session (X11 or Wayland), but DISPLAY is not set.</translation>
    </message>
    <message>
        <source>需要图形桌面会话（X11 或 Wayland），但 WAYLAND_DISPLAY 没有设置。</source>
        <translation>needs a graphical desktop session (X11 or Wayland), but WAYLAND_DISPLAY is not set.</translation>
    </message>
    <message>
        <source>%1（没有设置 DISPLAY）</source>
        <translation>%1 (DISPLAY is not set)</translation>
    </message>
    <message>
        <source>无法打开显示：%1</source>
        <translation>cannot open a display: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
</TS>
