package tarvek.smsPack;

import java.util.ArrayList;
import java.util.List;

// The Java class the bridge talks to, as the harness plays it: the natives the
// application calls, and static methods that record what the game called.
public class JniTestHelper {
    public static native void GetMac(String mac);
    public static native void OneRank(String json);
    public static native void exitApp();
    public static native void GetMusic(int value);

    public static final List<String> calls = new ArrayList<>();
    public static boolean throwOnNextTip = false;

    public static void UploadRank(String name, int score, int face) {
        calls.add("UploadRank " + name + " " + score + " " + face);
    }

    public static void MoreGames() {
        calls.add("MoreGames");
    }

    public static void QuitGame(int value) {
        calls.add("QuitGame " + value);
    }

    public static void showTipDialog(String title, String message) {
        if (throwOnNextTip) {
            throwOnNextTip = false;
            throw new IllegalStateException("no dialog now");
        }
        calls.add("showTipDialog " + title + " " + message);
    }
}
