# Runs the scene checker on a folder of broken files and requires exit 1 and one line per fault.
execute_process(COMMAND ${CHECKER} ${ASSETS} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "checker exited ${rc}, expected 1:\n${out}")
endif()
foreach(expected
    "scenes/build.json: scenes: scene 'Missing' has no file scenes/Missing.json"
    "scenes/Broken.json: Canvas/Go: Button.onClick: binding to missing handler 'LoadingSceneScript.LoadSceen'"
    "scenes/Broken.json: Canvas/Go: Button.interactable: expected a boolean, got an integer"
    "scenes/Broken.json: Canvas: Slider.fillRect: dangling reference: no object at 'Canvas/Fill'"
    "scenes/Broken.json: Canvas: Sprinkler: unknown component type 'Sprinkler'"
    "scenes/Broken.json: Canvas: UIRect.size: unknown field 'size' of UIRect"
    "templates/Half.json: not valid JSON"
    "scenes/Renamed.json: Screen: lookups: Menu looks up 'Canvas/Fade', which the scene does not have"
    "scenes/Renamed.json: Screen: lookups: Menu looks up 'Question/Text' for its Text, which it lacks"
    "scenes/Renamed.json: Screen: lookups: Menu needs exactly one LoadingSceneScript in the scene, found 0"
    "scenes/Renamed.json: Player: lookups: Player needs exactly one Player in the scene, found 2"
    "scenes/Renamed.json: Player: lookups: Player needs exactly one CameraFollow in the scene, found 0")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the checker's report: ${expected}\nreport:\n${out}")
  endif()
endforeach()
