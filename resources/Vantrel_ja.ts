<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>Localizable</name>
    <message>
        <source>No system tray was found, so Vantrel shows no icon. Its shortcuts work, and starting Vantrel again opens the launcher.</source>
        <translation>システムトレイが見つからないため、Vantrel のアイコンは表示されません。ショートカットは使えます。Vantrel をもう一度起動するとランチャーが開きます。</translation>
    </message>
    <message>
        <source>Show / hide launcher  %1$@</source>
        <translation>ランチャーを表示／非表示  %1$@</translation>
    </message>
    <message>
        <source>Choose destination display…  %1$@</source>
        <translation>移動先のディスプレイを選択…  %1$@</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>設定…</translation>
    </message>
    <message>
        <source>Permissions and help…</source>
        <translation>権限とヘルプ…</translation>
    </message>
    <message>
        <source>Register shortcut again</source>
        <translation>ショートカットを再登録</translation>
    </message>
    <message>
        <source>About Vantrel…</source>
        <translation>Vantrel について…</translation>
    </message>
    <message>
        <source>About Vantrel</source>
        <translation>Vantrel について</translation>
    </message>
    <message>
        <source>About updates…</source>
        <translation>アップデートについて…</translation>
    </message>
    <message>
        <source>Quit Vantrel</source>
        <translation>Vantrel を終了</translation>
    </message>
    <message>
        <source>Vantrel — Bring windows here</source>
        <translation>Vantrel — ウインドウをここへ</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Vantrel needs an X11 session: under Wayland it cannot move other apps' windows. Log in with an X11 session and start it again.</source>
        <translation>Vantrel には X11 セッションが必要です。Wayland では他のアプリのウインドウを移動できません。X11 セッションでログインしてから、もう一度起動してください。</translation>
    </message>
    <message>
        <source>Vantrel found no X display to run on (DISPLAY is not set). Start it from an X11 desktop session.</source>
        <translation>Vantrel を実行する X ディスプレイが見つかりません（DISPLAY が設定されていません）。X11 のデスクトップセッションから起動してください。</translation>
    </message>
    <message>
        <source>Japanese language name</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>Vantrel — Permissions and help</source>
        <translation>Vantrel — 権限とヘルプ</translation>
    </message>
    <message>
        <source>Vantrel — Version information</source>
        <translation>Vantrel — バージョン情報</translation>
    </message>
    <message>
        <source>Setup is complete</source>
        <translation>設定が完了しました</translation>
    </message>
    <message>
        <source>Set up Vantrel</source>
        <translation>Vantrel を設定</translation>
    </message>
    <message>
        <source>Press %1$@ to open the app list and move the pointer to your saved display. To choose a different display, press %2$@.</source>
        <translation>%1$@ を押すとアプリの一覧が開き、保存したディスプレイにポインタが移動します。別のディスプレイを選ぶには %2$@ を押します。</translation>
    </message>
    <message>
        <source>First, allow window control. You need to turn on the permission yourself in System Settings.</source>
        <translation>まず、ウインドウの操作を許可してください。この許可は、デスクトップのプライバシー設定でご自身でオンにする必要があります。</translation>
    </message>
    <message>
        <source>Allow window control</source>
        <translation>ウインドウの操作を許可</translation>
    </message>
    <message>
        <source>Required</source>
        <translation>必須</translation>
    </message>
    <message>
        <source>This lets Vantrel move other apps’ windows to this screen.</source>
        <translation>Vantrel がほかのアプリのウインドウをこの画面に移動できるようになります。</translation>
    </message>
    <message>
        <source>Accessibility</source>
        <translation>アクセシビリティ</translation>
    </message>
    <message>
        <source>Show window previews</source>
        <translation>ウインドウのプレビューを表示</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>任意</translation>
    </message>
    <message>
        <source>See a small image before choosing a window. You can set this up later and select windows by name for now.</source>
        <translation>ウインドウを選ぶ前に小さな画像で確認できます。あとで設定することもでき、それまではウインドウを名前で選べます。</translation>
    </message>
    <message>
        <source>Screen Recording</source>
        <translation>画面収録</translation>
    </message>
    <message>
        <source>Images are handled only in this Mac’s memory. Vantrel does not save or send them, or record audio.</source>
        <translation>画像はこのコンピュータのメモリ内だけで扱われます。Vantrel が画像を保存したり送信したり、音声を録音したりすることはありません。</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>許可済み</translation>
    </message>
    <message>
        <source>Not set up</source>
        <translation>未設定</translation>
    </message>
    <message>
        <source>System Settings → Privacy &amp; Security → %1$@</source>
        <translation>プライバシー設定 → %1$@</translation>
    </message>
    <message>
        <source>Use the button below to request permission from macOS, then follow its instructions.</source>
        <translation>下のボタンでデスクトップに許可を求め、その指示に従ってください。</translation>
    </message>
    <message>
        <source>Use the button below to open System Settings.</source>
        <translation>下のボタンでプライバシー設定を開きます。</translation>
    </message>
    <message>
        <source>Turn on Vantrel in the list. Authenticate on your Mac if prompted.</source>
        <translation>一覧で Vantrel をオンにします。認証を求められたら認証してください。</translation>
    </message>
    <message>
        <source>Return to Vantrel and click “Check settings” below.</source>
        <translation>Vantrel に戻り、下の「設定を確認」をクリックします。</translation>
    </message>
    <message>
        <source>Open Screen Recording settings</source>
        <translation>画面収録の設定を開く</translation>
    </message>
    <message>
        <source>Set up preview permission</source>
        <translation>プレビューの許可を設定</translation>
    </message>
    <message>
        <source>Requests Screen Recording permission from macOS the first time. Complete the permission dialog yourself.</source>
        <translation>初回はデスクトップに画面収録の許可を求めます。許可のダイアログはご自身で完了してください。</translation>
    </message>
    <message>
        <source>Open %1$@ settings</source>
        <translation>%1$@ の設定を開く</translation>
    </message>
    <message>
        <source>Turn on Vantrel in System Settings.</source>
        <translation>プライバシー設定で Vantrel をオンにしてください。</translation>
    </message>
    <message>
        <source>Depending on your macOS version, this may be called “Screen &amp; System Audio Recording”. Follow any “Quit &amp; Reopen” prompt. If permission is still not detected, quit Vantrel from its menu bar menu and reopen it.</source>
        <translation>デスクトップによっては「画面キャプチャ」や「画面共有」という名前になっています。Vantrel の再起動を求められたら、再起動してください。それでも許可が認識されない場合は、トレイのメニューから Vantrel を終了して、もう一度起動してください。</translation>
    </message>
    <message>
        <source>If Vantrel is missing from the list</source>
        <translation>一覧に Vantrel がない場合</translation>
    </message>
    <message>
        <source>Click “Request to appear in the list” and follow the macOS instructions. If it is still missing, click “+” in System Settings and add the Vantrel.app you are running now.</source>
        <translation>「一覧への表示を要求」をクリックし、デスクトップの指示に従ってください。それでも表示されない場合は、プライバシー設定で「+」をクリックし、いま実行している Vantrel のプログラムを追加してください。</translation>
    </message>
    <message>
        <source>Request to appear in the list</source>
        <translation>一覧への表示を要求</translation>
    </message>
    <message>
        <source>Show this app in Finder</source>
        <translation>このプログラムをファイルマネージャで表示</translation>
    </message>
    <message>
        <source>If several copies have the same name, choose the app shown in Finder.</source>
        <translation>同じ名前のコピーが複数ある場合は、ファイルマネージャで表示されたプログラムを選んでください。</translation>
    </message>
    <message>
        <source>Show launcher</source>
        <translation>ランチャーを表示</translation>
    </message>
    <message>
        <source>Set up later</source>
        <translation>あとで設定</translation>
    </message>
    <message>
        <source>Check settings</source>
        <translation>設定を確認</translation>
    </message>
    <message>
        <source>Get started</source>
        <translation>始める</translation>
    </message>
    <message>
        <source>Continue without previews</source>
        <translation>プレビューなしで続ける</translation>
    </message>
    <message>
        <source>Window control is allowed. You can set up previews later.</source>
        <translation>ウインドウの操作は許可されています。プレビューはあとで設定できます。</translation>
    </message>
    <message>
        <source>Accessibility permission is not active yet. Check that Vantrel is enabled in Accessibility. If it is already enabled, quit and reopen Vantrel.</source>
        <translation>アクセシビリティの許可がまだ有効になっていません。アクセシビリティで Vantrel が有効になっているか確認してください。すでに有効な場合は、Vantrel を終了してもう一度起動してください。</translation>
    </message>
    <message>
        <source>When you return from System Settings, click “Check settings”.</source>
        <translation>プライバシー設定から戻ったら、「設定を確認」をクリックしてください。</translation>
    </message>
    <message>
        <source>Bring a window to the screen you want.</source>
        <translation>ウインドウを、使いたい画面へ。</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>アップデート</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>アップデートを確認…</translation>
    </message>
    <message>
        <source>Automatically check for updates</source>
        <translation>アップデートを自動的に確認</translation>
    </message>
    <message>
        <source>You will be notified when a new version is available. You can review it before installing.</source>
        <translation>新しいバージョンが公開されると通知されます。インストールする前に内容を確認できます。</translation>
    </message>
    <message>
        <source>Updates are not available in this development version yet.</source>
        <translation>この開発版では、まだアップデートを利用できません。</translation>
    </message>
    <message>
        <source>Once updates are available, you can check for and install them here.</source>
        <translation>アップデートが利用できるようになると、ここで確認してインストールできます。</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>コピーしました</translation>
    </message>
    <message>
        <source>Copy diagnostic information</source>
        <translation>診断情報をコピー</translation>
    </message>
    <message>
        <source>Licenses</source>
        <translation>ライセンス</translation>
    </message>
    <message>
        <source>Open-source licenses</source>
        <translation>オープンソースライセンス</translation>
    </message>
    <message>
        <source>Could not load license information.</source>
        <translation>ライセンス情報を読み込めませんでした。</translation>
    </message>
    <message>
        <source>App</source>
        <translation>アプリ</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>Preparing preview…</source>
        <translation>プレビューを準備中…</translation>
    </message>
    <message>
        <source>Version %1$@ (build %2$@)</source>
        <translation>バージョン %1$@（ビルド %2$@）</translation>
    </message>
    <message>
        <source>Could not get window information. Check that the app is responding.</source>
        <translation>ウインドウ情報を取得できませんでした。アプリが応答しているか確認してください。</translation>
    </message>
    <message>
        <source>Could not control this window (AX: %1$@). Refresh the list and try again.</source>
        <translation>このウインドウを操作できませんでした（AX: %1$@）。リストを更新してもう一度お試しください。</translation>
    </message>
    <message>
        <source>Returning windows…</source>
        <translation>ウインドウを戻しています…</translation>
    </message>
    <message>
        <source>Accessibility permission is required. Open permission settings.</source>
        <translation>アクセシビリティの許可が必要です。許可の設定を開いてください。</translation>
    </message>
    <message>
        <source>This app has quit. Refresh the list.</source>
        <translation>このアプリは終了しました。リストを更新してください。</translation>
    </message>
    <message>
        <source>This window has closed or is no longer available. Refresh the list.</source>
        <translation>このウインドウは閉じられたか、利用できなくなりました。リストを更新してください。</translation>
    </message>
    <message>
        <source>The destination display is unavailable. Reopen the launcher.</source>
        <translation>移動先のディスプレイを利用できません。ランチャーを開き直してください。</translation>
    </message>
    <message>
        <source>The destination display was disconnected during the move.</source>
        <translation>移動中に移動先のディスプレイが切断されました。</translation>
    </message>
    <message>
        <source>Could not read this window's full-screen state. Refresh the list and try again.</source>
        <translation>このウインドウのフルスクリーン状態を読み取れませんでした。リストを更新してもう一度お試しください。</translation>
    </message>
    <message>
        <source>Could not exit full screen for this window. Exit full screen in its app, then try again.</source>
        <translation>このウインドウのフルスクリーンを解除できませんでした。アプリでフルスクリーンを解除してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Could not restore this minimized window. Restore it in its app first.</source>
        <translation>最小化されたこのウインドウを元に戻せませんでした。先にアプリで元に戻してください。</translation>
    </message>
    <message>
        <source>This app does not allow its windows to be repositioned.</source>
        <translation>このアプリはウインドウの位置の変更を許可していません。</translation>
    </message>
    <message>
        <source>Could not calculate the window position.</source>
        <translation>ウインドウの位置を計算できませんでした。</translation>
    </message>
    <message>
        <source>The app did not move its window to the requested position. Check for another desktop or full-screen mode.</source>
        <translation>アプリがウインドウを指定の位置に移動しませんでした。別のデスクトップやフルスクリーンモードになっていないか確認してください。</translation>
    </message>
    <message>
        <source>The window moved, but the app could not be brought to the front.</source>
        <translation>ウインドウは移動しましたが、アプリを最前面にできませんでした。</translation>
    </message>
    <message>
        <source>The window moved, but could not be brought to the front. Check it in its app.</source>
        <translation>ウインドウは移動しましたが、最前面にできませんでした。アプリで確認してください。</translation>
    </message>
    <message>
        <source>The window moved, but automatic resizing is unavailable for this window. Close this list using the × at the top right to adjust it manually.</source>
        <translation>ウインドウは移動しましたが、このウインドウは自動でサイズを変更できません。右上の × でこのリストを閉じて、手動で調整してください。</translation>
    </message>
    <message>
        <source>The window moved, but the resize request was not accepted. Close this list using the × at the top right to adjust it manually.</source>
        <translation>ウインドウは移動しましたが、サイズ変更の要求が受け付けられませんでした。右上の × でこのリストを閉じて、手動で調整してください。</translation>
    </message>
    <message>
        <source>The window moved, but it still extends beyond the destination screen. Close this list using the × at the top right to adjust it manually.</source>
        <translation>ウインドウは移動しましたが、まだ移動先の画面からはみ出しています。右上の × でこのリストを閉じて、手動で調整してください。</translation>
    </message>
    <message>
        <source>The window moved, but its final size or position could not be confirmed. Wait for the window to settle, then try again.</source>
        <translation>ウインドウは移動しましたが、最終的なサイズまたは位置を確認できませんでした。ウインドウが落ち着くのを待ってから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Return to original displays (%1$@)</source>
        <translation>元のディスプレイに戻す（%1$@）</translation>
    </message>
    <message>
        <source>Returning %1$@ of %2$@…</source>
        <translation>%2$@ 個中 %1$@ 個目を戻しています…</translation>
    </message>
    <message>
        <source>Returned %1$@ windows to their original displays. %2$@ remaining.</source>
        <translation>%1$@ 個のウインドウを元のディスプレイに戻しました。残りは %2$@ 個です。</translation>
    </message>
    <message>
        <source>Could not return %1$@ windows to their original displays. Please try again.</source>
        <translation>%1$@ 個のウインドウを元のディスプレイに戻せませんでした。もう一度お試しください。</translation>
    </message>
    <message>
        <source>Reconnect the original displays for %1$@ windows, then retry.</source>
        <translation>%1$@ 個のウインドウの元のディスプレイを接続し直してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Removed %1$@ closed windows from the list.</source>
        <translation>閉じられた %1$@ 個のウインドウをリストから削除しました。</translation>
    </message>
    <message>
        <source>The window or original display is no longer available.</source>
        <translation>ウインドウまたは元のディスプレイが利用できなくなりました。</translation>
    </message>
    <message>
        <source>Wait for the window to finish moving, then try again.</source>
        <translation>ウインドウの移動が終わるのを待ってから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Several windows opened. Choose the window you want from the list.</source>
        <translation>複数のウインドウが開きました。リストから目的のウインドウを選んでください。</translation>
    </message>
    <message>
        <source>No new window appeared within %1$@ seconds. Waiting has ended. Select the app again to retry.</source>
        <translation>%1$@ 秒以内に新しいウインドウが表示されませんでした。待機を終了しました。もう一度アプリを選択して再試行してください。</translation>
    </message>
    <message>
        <source>Could not reopen this app. Open it from the Dock and try again.</source>
        <translation>このアプリを開き直せませんでした。デスクトップのアプリランチャーから開いて、もう一度お試しください。</translation>
    </message>
    <message>
        <source>The app now has windows. Select a window from the list.</source>
        <translation>このアプリにはウインドウがあります。リストからウインドウを選択してください。</translation>
    </message>
    <message>
        <source>%1$@ is assigned to a macOS shortcut. Choose another combination.</source>
        <translation>%1$@ はシステムのショートカットに割り当てられています。別の組み合わせを選んでください。</translation>
    </message>
    <message>
        <source>%1$@: %2$@ Your setting has not changed.</source>
        <translation>%1$@: %2$@ 設定は変更されていません。</translation>
    </message>
    <message>
        <source>Your setting has not changed.</source>
        <translation>設定は変更されていません。</translation>
    </message>
    <message>
        <source>Another app is using this key combination.</source>
        <translation>別のアプリがこのキーの組み合わせを使用しています。</translation>
    </message>
    <message>
        <source>The current keyboard layout has no key for this combination.</source>
        <translation>現在のキーボード配列には、この組み合わせのキーがありません。</translation>
    </message>
    <message>
        <source>Combine ⌘, ⌃, or ⌥ with a letter, number, Space, arrow key, function key, or another supported key.</source>
        <translation>Super、Ctrl、Alt のいずれかと、文字、数字、Space、矢印キー、ファンクションキー、またはその他の対応キーを組み合わせてください。</translation>
    </message>
    <message>
        <source>This combination is already used by the other Vantrel shortcut. Choose a different combination.</source>
        <translation>この組み合わせは Vantrel のもう一方のショートカットで使用されています。別の組み合わせを選んでください。</translation>
    </message>
    <message>
        <source>Could not register the shortcut. Choose another combination in Settings.</source>
        <translation>ショートカットを登録できませんでした。設定で別の組み合わせを選んでください。</translation>
    </message>
    <message>
        <source>Could not register this shortcut with macOS (%1$@). Check shortcuts in System Settings and other apps.</source>
        <translation>このショートカットを X サーバーに登録できませんでした（%1$@）。ウインドウマネージャー、デスクトップ、他のアプリのショートカットを確認してください。</translation>
    </message>
    <message>
        <source>Could not restore the previous shortcut (%1$@). Choose another combination in Settings.</source>
        <translation>以前のショートカットを復元できませんでした（%1$@）。設定で別の組み合わせを選んでください。</translation>
    </message>
    <message>
        <source>Could not start shortcut registration (%1$@).</source>
        <translation>ショートカットの登録を開始できませんでした（%1$@）。</translation>
    </message>
    <message>
        <source>Shortcut set to %1$@.</source>
        <translation>ショートカットを %1$@ に設定しました。</translation>
    </message>
    <message>
        <source>Vantrel — Settings</source>
        <translation>Vantrel — 設定</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>App language</source>
        <translation>アプリの言語</translation>
    </message>
    <message>
        <source>Follow Mac settings</source>
        <translation>システムの言語に従う</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英語</translation>
    </message>
    <message>
        <source>Changes take effect immediately. Your choice is saved for the next launch.</source>
        <translation>変更はすぐに反映されます。選択は次回の起動時にも保持されます。</translation>
    </message>
    <message>
        <source>Launcher shortcut</source>
        <translation>ランチャーのショートカット</translation>
    </message>
    <message>
        <source>Choose display shortcut</source>
        <translation>ディスプレイ選択のショートカット</translation>
    </message>
    <message>
        <source>Destination display</source>
        <translation>移動先のディスプレイ</translation>
    </message>
    <message>
        <source>Remembered display</source>
        <translation>記憶しているディスプレイ</translation>
    </message>
    <message>
        <source>Choose destination display…</source>
        <translation>移動先のディスプレイを選択…</translation>
    </message>
    <message>
        <source>The launcher shortcut opens the app list and moves the pointer to your remembered display. You only choose a display the first time or when it is disconnected.</source>
        <translation>ランチャーのショートカットでアプリの一覧が開き、記憶しているディスプレイにポインタが移動します。ディスプレイを選ぶのは、最初のときと、そのディスプレイが切断されたときだけです。</translation>
    </message>
    <message>
        <source>If you switch the display shown by your remote connection, press %1$@ to choose the new destination.</source>
        <translation>リモート接続で表示するディスプレイを切り替えたときは、%1$@ を押して新しい移動先を選んでください。</translation>
    </message>
    <message>
        <source>Not selected</source>
        <translation>未選択</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>切断されています</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>お気に入り</translation>
    </message>
    <message>
        <source>Click the star beside an app in the launcher to keep it at the top. Favorites are saved for the next launch.</source>
        <translation>ランチャーでアプリの横の星をクリックすると、そのアプリがいちばん上に表示されます。お気に入りは次回の起動時にも保持されます。</translation>
    </message>
    <message>
        <source>Only running apps appear. Choose a favorite app, then the window you want to move.</source>
        <translation>表示されるのは実行中のアプリだけです。お気に入りのアプリを選んでから、移動したいウインドウを選んでください。</translation>
    </message>
    <message>
        <source>Launcher appearance</source>
        <translation>ランチャーの外観</translation>
    </message>
    <message>
        <source>Icon opacity</source>
        <translation>アイコンの不透明度</translation>
    </message>
    <message>
        <source>Launcher icon opacity</source>
        <translation>ランチャーアイコンの不透明度</translation>
    </message>
    <message>
        <source>%1$@ percent</source>
        <translation>%1$@ パーセント</translation>
    </message>
    <message>
        <source>Only the launcher icon is affected. Lower values make the background more visible.</source>
        <translation>変わるのはランチャーアイコンだけです。値を小さくすると背景が透けて見えます。</translation>
    </message>
    <message>
        <source>Restore default icon opacity</source>
        <translation>アイコンの不透明度をデフォルトに戻す</translation>
    </message>
    <message>
        <source>You can drag a launcher icon to reposition it. Its position is saved for each display.</source>
        <translation>ランチャーアイコンはドラッグして移動できます。位置はディスプレイごとに保存されます。</translation>
    </message>
    <message>
        <source>To move the expanded list, drag its title at the top.</source>
        <translation>展開した一覧を移動するには、上部のタイトルをドラッグしてください。</translation>
    </message>
    <message>
        <source>Reset positions on all displays</source>
        <translation>すべてのディスプレイの位置をリセット</translation>
    </message>
    <message>
        <source>Open permissions and help</source>
        <translation>許可とヘルプを開く</translation>
    </message>
    <message>
        <source>Version and updates</source>
        <translation>バージョンとアップデート</translation>
    </message>
    <message>
        <source>Open version information</source>
        <translation>バージョン情報を開く</translation>
    </message>
    <message>
        <source>Current shortcut</source>
        <translation>現在のショートカット</translation>
    </message>
    <message>
        <source>Press a key with ⌘, ⌃, or ⌥. Both shortcuts are paused while recording.</source>
        <translation>Super、Ctrl、Alt のいずれかと一緒にキーを押してください。記録中は両方のショートカットが一時停止します。</translation>
    </message>
    <message>
        <source>Choose keys from a list</source>
        <translation>リストからキーを選ぶ</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>キー</translation>
    </message>
    <message>
        <source>Apply shortcut</source>
        <translation>ショートカットを適用</translation>
    </message>
    <message>
        <source>Use this list if macOS handles a key before it can be recorded.</source>
        <translation>デスクトップが先にキーを処理してしまい記録できない場合は、このリストを使ってください。</translation>
    </message>
    <message>
        <source>Restore default %1$@</source>
        <translation>デフォルトの %1$@ に戻す</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>If a shortcut cannot be registered, your setting stays unchanged. Some shortcuts used within other apps cannot be detected.</source>
        <translation>ショートカットを登録できない場合、設定は変更されません。ほかのアプリの中で使われている一部のショートカットは検出できません。</translation>
    </message>
    <message>
        <source>Press keys (Esc to cancel)</source>
        <translation>キーを押してください（Esc でキャンセル）</translation>
    </message>
    <message>
        <source>Change %1$@…</source>
        <translation>%1$@ を変更…</translation>
    </message>
    <message>
        <source>Record %1$@</source>
        <translation>%1$@ を記録</translation>
    </message>
    <message>
        <source>Record shortcut</source>
        <translation>ショートカットを記録</translation>
    </message>
    <message>
        <source>Click, then press a key combination. Press Esc to cancel.</source>
        <translation>クリックしてから、キーの組み合わせを押してください。Esc でキャンセルします。</translation>
    </message>
    <message>
        <source>Could not open System Settings. Open Privacy &amp; Security from System Settings in the Apple menu.</source>
        <translation>プライバシー設定を開けませんでした。X11 のセッションにはこの設定がなく、Vantrel に許可は必要ありません。</translation>
    </message>
    <message>
        <source>This display is no longer connected. Show the launcher again.</source>
        <translation>このディスプレイは接続されていません。ランチャーをもう一度表示してください。</translation>
    </message>
    <message>
        <source>Could not move the pointer (%1$@). Try again.</source>
        <translation>ポインタを移動できませんでした（%1$@）。もう一度お試しください。</translation>
    </message>
    <message>
        <source>Allow Screen Recording to see previews</source>
        <translation>プレビューを表示するには画面収録を許可してください</translation>
    </message>
    <message>
        <source>Could not load preview</source>
        <translation>プレビューを読み込めませんでした</translation>
    </message>
    <message>
        <source>Check Screen Recording permission. You may need to restart Vantrel after granting it. You can still move windows by name.</source>
        <translation>画面収録の許可を確認してください。許可した後に Vantrel の再起動が必要な場合があります。ウインドウは名前で選んで移動できます。</translation>
    </message>
    <message>
        <source>Minimized · Select to restore and move</source>
        <translation>最小化中 · 選択すると元に戻して移動します</translation>
    </message>
    <message>
        <source>No preview · Select by name</source>
        <translation>プレビューなし · 名前で選択してください</translation>
    </message>
    <message>
        <source>Could not capture image · Select by name</source>
        <translation>画像を取得できませんでした · 名前で選択してください</translation>
    </message>
    <message>
        <source>The update feed address is not a secure (https) address.</source>
        <translation>アップデートフィードのアドレスが安全な（https）アドレスではありません。</translation>
    </message>
    <message>
        <source>The update signing key is not %1$@ bytes long.</source>
        <translation>アップデートの署名鍵の長さが %1$@ バイトではありません。</translation>
    </message>
    <message>
        <source>The running version "%1$@" cannot be read.</source>
        <translation>実行中のバージョン「%1$@」を読み取れません。</translation>
    </message>
    <message>
        <source>The updater is missing a part it needs.</source>
        <translation>アップデータに必要な構成要素が欠けています。</translation>
    </message>
    <message>
        <source>Could not check for updates. %1$@</source>
        <translation>アップデートを確認できませんでした。%1$@</translation>
    </message>
    <message>
        <source>Vantrel %1$@ is the newest version.</source>
        <translation>Vantrel %1$@ は最新バージョンです。</translation>
    </message>
    <message>
        <source>The update could not be downloaded. The folder %1$@ cannot be created.</source>
        <translation>アップデートをダウンロードできませんでした。フォルダ %1$@ を作成できません。</translation>
    </message>
    <message>
        <source>The update could not be downloaded. %1$@</source>
        <translation>アップデートをダウンロードできませんでした。%1$@</translation>
    </message>
    <message>
        <source>The update could not be saved: %1$@</source>
        <translation>アップデートを保存できませんでした: %1$@</translation>
    </message>
    <message>
        <source>The update could not be saved.</source>
        <translation>アップデートを保存できませんでした。</translation>
    </message>
    <message>
        <source>The downloaded update does not have the size the feed announced; it was deleted.</source>
        <translation>ダウンロードしたアップデートのサイズがフィードに記載されたサイズと一致しないため、削除しました。</translation>
    </message>
    <message>
        <source>The downloaded update is not signed with Vantrel's key, so it was not opened and was deleted.</source>
        <translation>ダウンロードしたアップデートは Vantrel の鍵で署名されていないため、開かずに削除しました。</translation>
    </message>
    <message>
        <source>The update could not be saved as %1$@.</source>
        <translation>アップデートを %1$@ として保存できませんでした。</translation>
    </message>
    <message>
        <source>The update to Vantrel %1$@ was verified and opened.</source>
        <translation>Vantrel %1$@ へのアップデートを検証して開きました。</translation>
    </message>
    <message>
        <source>The update to Vantrel %1$@ was verified and saved as %2$@, but it could not be opened.</source>
        <translation>Vantrel %1$@ へのアップデートを検証して %2$@ に保存しましたが、開けませんでした。</translation>
    </message>
    <message>
        <source>The address is not a secure (https) address.</source>
        <translation>アドレスが安全な（https）アドレスではありません。</translation>
    </message>
    <message>
        <source>The server redirected to an address that is not secure (https); it was not contacted.</source>
        <translation>サーバが安全でない（https ではない）アドレスにリダイレクトしたため、接続しませんでした。</translation>
    </message>
    <message>
        <source>The server's answer is larger than the allowed %1$@ bytes.</source>
        <translation>サーバの応答が上限の %1$@ バイトを超えています。</translation>
    </message>
    <message>
        <source>The server's certificate could not be verified (%1$@).</source>
        <translation>サーバの証明書を検証できませんでした（%1$@）。</translation>
    </message>
    <message>
        <source>The server did not answer in time.</source>
        <translation>サーバが時間内に応答しませんでした。</translation>
    </message>
    <message>
        <source>The server redirected too many times.</source>
        <translation>サーバのリダイレクトが多すぎます。</translation>
    </message>
    <message>
        <source>The server answered with HTTP status %1$@.</source>
        <translation>サーバが HTTP ステータス %1$@ を返しました。</translation>
    </message>
    <message>
        <source>The connection closed before all data arrived.</source>
        <translation>すべてのデータを受信する前に接続が切断されました。</translation>
    </message>
    <message>
        <source>The update feed ends too early; it may have been cut off.</source>
        <translation>アップデートフィードが途中で終わっています。一部が欠けている可能性があります。</translation>
    </message>
    <message>
        <source>The update feed is not valid XML (line %1$@: %2$@).</source>
        <translation>アップデートフィードが正しい XML ではありません（%1$@ 行目: %2$@）。</translation>
    </message>
    <message>
        <source>Release %1$@ in the update feed lists a version, title, description or download twice.</source>
        <translation>アップデートフィードのリリース %1$@ に、バージョン、タイトル、説明、またはダウンロードが重複して記載されています。</translation>
    </message>
    <message>
        <source>Release %1$@ in the update feed has no version.</source>
        <translation>アップデートフィードのリリース %1$@ にバージョンがありません。</translation>
    </message>
    <message>
        <source>Release %1$@ in the update feed has a version that cannot be read: "%2$@".</source>
        <translation>アップデートフィードのリリース %1$@ のバージョン「%2$@」を読み取れません。</translation>
    </message>
    <message>
        <source>Release %1$@ in the update feed has no download.</source>
        <translation>アップデートフィードのリリース %1$@ にダウンロードがありません。</translation>
    </message>
    <message>
        <source>Release %1$@ in the update feed has a download address that is not a secure (https) address.</source>
        <translation>アップデートフィードのリリース %1$@ のダウンロードアドレスが安全な（https）アドレスではありません。</translation>
    </message>
    <message>
        <source>Release %1$@ in the update feed has an invalid download size.</source>
        <translation>アップデートフィードのリリース %1$@ のダウンロードサイズが無効です。</translation>
    </message>
    <message>
        <source>Release %1$@ in the update feed has no valid signature.</source>
        <translation>アップデートフィードのリリース %1$@ に有効な署名がありません。</translation>
    </message>
    <message>
        <source>The update feed is larger than %1$@ bytes.</source>
        <translation>アップデートフィードが %1$@ バイトを超えています。</translation>
    </message>
    <message>
        <source>The update feed is empty.</source>
        <translation>アップデートフィードが空です。</translation>
    </message>
    <message>
        <source>The update feed declares a document type, which is not allowed.</source>
        <translation>アップデートフィードに、許可されていない文書型宣言があります。</translation>
    </message>
    <message>
        <source>The update feed is not an RSS feed.</source>
        <translation>アップデートフィードが RSS フィードではありません。</translation>
    </message>
    <message>
        <source>Click to bring a window to %1$@. Drag to reposition this icon.</source>
        <translation>クリックすると %1$@ にウインドウを移動できます。ドラッグでこのアイコンの位置を変えられます。</translation>
    </message>
    <message>
        <source>Bring a window to %1$@</source>
        <translation>%1$@ にウインドウを移動</translation>
    </message>
    <message>
        <source>Drag to reposition. You can reset positions in Settings.</source>
        <translation>ドラッグで位置を変えられます。位置は設定でリセットできます。</translation>
    </message>
    <message>
        <source>Drag to move the window list</source>
        <translation>ドラッグしてウインドウリストを移動</translation>
    </message>
    <message>
        <source>Waiting for a new window</source>
        <translation>新しいウインドウを待っています</translation>
    </message>
    <message>
        <source>Destination: %1$@</source>
        <translation>移動先: %1$@</translation>
    </message>
    <message>
        <source>Back to apps (Esc or ⌘[)</source>
        <translation>アプリ一覧に戻る（Esc または Super+[）</translation>
    </message>
    <message>
        <source>Back to apps</source>
        <translation>アプリ一覧に戻る</translation>
    </message>
    <message>
        <source>Refresh list</source>
        <translation>リストを更新</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Search apps</source>
        <translation>アプリを検索</translation>
    </message>
    <message>
        <source>Search windows</source>
        <translation>ウインドウを検索</translation>
    </message>
    <message>
        <source>Clear search</source>
        <translation>検索をクリア</translation>
    </message>
    <message>
        <source>Checking running apps…</source>
        <translation>実行中のアプリを確認しています…</translation>
    </message>
    <message>
        <source>Return all recalled windows to their original displays. Restore positions and sizes where possible.</source>
        <translation>記録したすべてのウインドウを元のディスプレイに戻します。可能な場合は位置とサイズも元に戻します。</translation>
    </message>
    <message>
        <source>Moving…</source>
        <translation>移動しています…</translation>
    </message>
    <message>
        <source>↑↓ Select   ↩ Show windows   esc Close</source>
        <translation>↑↓ 選択   ↩ ウインドウを表示   esc 閉じる</translation>
    </message>
    <message>
        <source>↑↓←→ Select   ↩ Bring here   esc Back</source>
        <translation>↑↓←→ 選択   ↩ ここに移動   esc 戻る</translation>
    </message>
    <message>
        <source>↑↓ Select   ↩ Bring here   esc Back</source>
        <translation>↑↓ 選択   ↩ ここに移動   esc 戻る</translation>
    </message>
    <message>
        <source>Permissions and help</source>
        <translation>権限とヘルプ</translation>
    </message>
    <message>
        <source>Allow window control to continue</source>
        <translation>続けるにはウインドウの操作を許可してください</translation>
    </message>
    <message>
        <source>Allow Accessibility to select windows from running apps and move them to this display.</source>
        <translation>アクセシビリティを許可すると、実行中のアプリのウインドウを選んでこのディスプレイに移動できます。</translation>
    </message>
    <message>
        <source>Open permission settings</source>
        <translation>権限の設定を開く</translation>
    </message>
    <message>
        <source>Check permission again</source>
        <translation>権限をもう一度確認</translation>
    </message>
    <message>
        <source>No matching apps</source>
        <translation>一致するアプリはありません</translation>
    </message>
    <message>
        <source>Other apps</source>
        <translation>その他のアプリ</translation>
    </message>
    <message>
        <source>Information unavailable</source>
        <translation>情報を取得できません</translation>
    </message>
    <message>
        <source>%1$@ window</source>
        <translation>ウインドウ %1$@ 個</translation>
    </message>
    <message>
        <source>%1$@ windows</source>
        <translation>ウインドウ %1$@ 個</translation>
    </message>
    <message>
        <source>Remove from favorites</source>
        <translation>よく使う項目から削除</translation>
    </message>
    <message>
        <source>Add to favorites</source>
        <translation>よく使う項目に追加</translation>
    </message>
    <message>
        <source>Remove %1$@ from favorites</source>
        <translation>%1$@ をよく使う項目から削除</translation>
    </message>
    <message>
        <source>Add %1$@ to favorites</source>
        <translation>%1$@ をよく使う項目に追加</translation>
    </message>
    <message>
        <source>Untitled window</source>
        <translation>名称未設定のウインドウ</translation>
    </message>
    <message>
        <source>Move %1$@ to %2$@</source>
        <translation>%1$@ を %2$@ に移動</translation>
    </message>
    <message>
        <source>No available windows</source>
        <translation>利用できるウインドウはありません</translation>
    </message>
    <message>
        <source>No matching windows</source>
        <translation>一致するウインドウはありません</translation>
    </message>
    <message>
        <source>This display</source>
        <translation>このディスプレイ</translation>
    </message>
    <message>
        <source>Display %1$@: %2$@</source>
        <translation>ディスプレイ %1$@: %2$@</translation>
    </message>
    <message>
        <source>Choose a display for the app list</source>
        <translation>アプリリストを表示するディスプレイを選択</translation>
    </message>
    <message>
        <source>Press a number, or use ↑↓ and Return. The app list and pointer will appear on that display. Your choice is saved.</source>
        <translation>数字キーを押すか、↑↓ と Return で選んでください。アプリリストとポインタがそのディスプレイに表示されます。選択は保存されます。</translation>
    </message>
    <message>
        <source>Esc cancels without moving the pointer.</source>
        <translation>Esc でポインタを移動せずにキャンセルします。</translation>
    </message>
    <message>
        <source>Waiting for a new window. Create one in the app to bring it here.</source>
        <translation>新しいウインドウを待っています。アプリでウインドウを作成すると、ここに移動します。</translation>
    </message>
    <message>
        <source>Waiting ends after %1$@ seconds. Switching apps or using the Vantrel shortcut cancels it.</source>
        <translation>待機は %1$@ 秒後に終了します。アプリを切り替えるか Vantrel のショートカットを使うと取り消されます。</translation>
    </message>
    <message>
        <source>Back to app list</source>
        <translation>アプリ一覧に戻る</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Vantrel — Software update</source>
        <translation>Vantrel — ソフトウェアアップデート</translation>
    </message>
    <message>
        <source>Vantrel %1$@ is available — you have %2$@.</source>
        <translation>Vantrel %1$@ が利用できます（お使いのバージョンは %2$@ です）。</translation>
    </message>
    <message>
        <source>Install downloads it, checks that Vantrel's key signed it, and opens it with your desktop's default program for the file.</source>
        <translation>「インストール」を押すと、ダウンロードして Vantrel の鍵で署名されていることを確かめ、デスクトップでこの種類のファイルを開く既定のプログラムで開きます。</translation>
    </message>
    <message>
        <source>Release notes</source>
        <translation>リリースノート</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>あとで</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>インストール</translation>
    </message>
    <message>
        <source>Downloading Vantrel %1$@…</source>
        <translation>Vantrel %1$@ をダウンロードしています…</translation>
    </message>
    <message>
        <source>%1$@ of %2$@</source>
        <translation>%1$@ / %2$@</translation>
    </message>
    <message>
        <source>%1$@ received</source>
        <translation>%1$@ 受信</translation>
    </message>
    <message>
        <source>The update did not go through</source>
        <translation>アップデートできませんでした</translation>
    </message>
    <message>
        <source>Software update</source>
        <translation>ソフトウェアアップデート</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Vantrel needs a window manager that follows EWMH, such as openbox, icewm, fluxbox or xfwm4. Without one, no window can be listed or moved.</source>
        <translation>Vantrel には、openbox、icewm、fluxbox、xfwm4 など EWMH に対応したウィンドウマネージャーが必要です。ウィンドウマネージャーがないと、ウィンドウを一覧表示することも移動することもできません。</translation>
    </message>
</context>
</TS>
