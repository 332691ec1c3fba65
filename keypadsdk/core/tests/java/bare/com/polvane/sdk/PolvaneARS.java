package com.polvane.sdk;

/**
 * A Java binding class written the plain way, for the tests: the natives it uses and the nine
 * static callbacks, no shutdown hook. It counts the key events it receives.
 */
public final class PolvaneARS {
  static {
    System.loadLibrary("PolvaneSDK");
  }

  public static volatile int keyEvents = 0;
  public static volatile boolean connected = false;

  public static native int init();
  public static native int connect0(int mode, byte[] text);

  static void onConnectEventCallBack(int baseId, int mode, byte[] info) {
    if (info != null && info.length == 1 && info[0] == '1') connected = true;
  }
  static void onHDParamCallBack(int baseId, int mode, byte[] info) {}
  static void onVoteEventCallBack(int baseId, int mode, byte[] info) {}
  static void onKeyEventCallBack(int baseId, int keyId, byte[] keySn, int mode, float time, byte[] info) {
    keyEvents++;
  }
  static void onStaEventCallBack(byte[] text) {}
  static void onLogEventCallBack(byte[] text) {}
  static void onHDParamBySnCallBack(byte[] sn, int mode, byte[] info) {}
  static void onKeypadParamCallBack(int baseId, int keyId, byte[] keySn, int mode, byte[] info) {}
  static void onVoiceStreamCallBack(int keyId, byte[] keySn, int sampleRate, int bits, int channels, byte[] data,
      int len, int endFlag) {}
}
