import tarvek.engine.EngineRenderer;
import tarvek.smsPack.JniTestHelper;

// Loads the bridge into a real JVM and calls every export: the device id and the
// leaderboard through UTF-16 strings, the calls out to Java, a Java exception
// cleared on the native side, quitting.
public class JniHarness {
    static native void setUp(String assets, String dataDir);
    static native String recordMac();
    static native int entryCount();
    static native String entryName(int i);
    static native int lastRank();
    static native void setName(String name);
    static native void uploadScore(int best, int hero);
    static native void moreGames();
    static native void quitGame(int value);
    static native void tip(String title, String message);
    static native boolean directorEnded();

    static int passed = 0, failed = 0;

    static void check(String what, boolean ok) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("FAILED: " + what);
        }
    }

    static void frames(int n) {
        for (int i = 0; i < n; i++) EngineRenderer.nativeRender();
    }

    static boolean called(String call) {
        return JniTestHelper.calls.contains(call);
    }

    public static void main(String[] args) {
        System.loadLibrary("squadline_jni_test");
        setUp(args[0], args[1]);
        EngineRenderer.nativeInit(480, 800);
        frames(12); // the menu scene loads
        EngineRenderer.nativeInit(480, 800); // a recreated surface starts nothing twice
        frames(1);

        String id = "设备-\uD83D\uDE00"; // a character outside the BMP
        JniTestHelper.GetMac(id);
        check("the device id waits for the main thread", recordMac().isEmpty());
        frames(1);
        check("GetMac through UTF-16: " + recordMac(), recordMac().equals(id));
        JniTestHelper.GetMac(null);
        frames(1);
        check("a null device id is ignored", recordMac().equals(id));
        JniTestHelper.GetMac("é".repeat(20)); // 40 bytes of UTF-8
        frames(1);
        check("GetMac bounded to 31 bytes on a character: " + recordMac(), recordMac().equals("é".repeat(15)));

        setName("Amy");
        JniTestHelper.OneRank("[{\"num\":3,\"face\":2,\"score\":5000,\"userId\":1,\"userName\":\"Amy\"},"
                + "{\"num\":4,\"face\":1,\"score\":4000,\"userId\":2,\"userName\":\"名\uD83D\uDE00\"}]");
        JniTestHelper.OneRank(null);
        frames(1);
        check("OneRank gives two entries: " + entryCount(), entryCount() == 2);
        check("entry names through UTF-16", "名\uD83D\uDE00".equals(entryName(1)));
        check("the rank reward's first position: " + lastRank(), lastRank() == 3);

        uploadScore(1234, 2);
        check("UploadRank reaches Java: " + JniTestHelper.calls, called("UploadRank Amy 1234 2"));
        setName("小明\uD83D\uDE00");
        uploadScore(99, 1);
        check("UploadRank names through UTF-16", called("UploadRank 小明\uD83D\uDE00 99 1"));
        setName("");
        int before = JniTestHelper.calls.size();
        uploadScore(5, 0);
        check("no UploadRank without a name", JniTestHelper.calls.size() == before);

        moreGames();
        check("MoreGames", called("MoreGames"));
        quitGame(3);
        check("QuitGame", called("QuitGame 3"));
        JniTestHelper.throwOnNextTip = true;
        tip("a", "b"); // throws in Java; returning here means the bridge cleared it
        tip("标题", "内容");
        check("showTipDialog after a cleared exception", called("showTipDialog 标题 内容") && !called("showTipDialog a b"));
        JniTestHelper.GetMusic(1);

        check("still running", !directorEnded());
        JniTestHelper.exitApp();
        frames(1);
        check("exitApp ends the director", directorEnded());

        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
