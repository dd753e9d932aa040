package tarvek.engine;

// The renderer's hooks into the native library.
public class EngineRenderer {
    public static native void nativeInit(int width, int height);
    public static native void nativeRender();
}
