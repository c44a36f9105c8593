# Included by ctest: the long tests get a COST, their seconds on a machine of two cores,
# roughly. ctest -j starts the costliest tests first, so that a long one does not start
# last and keep the run waiting on it alone; a build that has run its tests before knows
# their times (Testing/Temporary/CTestCostData.txt) and uses those instead. A discovered
# test is named here by its test suite, or its suite and case, as gtest names them after
# the instantiation's prefix; each of its parameters gets the same cost.
set(sarvo_test_costs
  BackOfficeDayTest 22
  FailedAllocation 16
  ScansAfterSaveTest 16
  SyncRecoveryReliabilityTest.ARecoveryBrokenOffAtAnyTableIsFinishedByTheNextStart 15
  ToastPlacesTest 14
  BackOfficeScreensTest 14
  SyncDownloadTest.AFailedTableStoresNothingAndIsReported 11
  LoginNamesTest 11
  ImportResultTurns 10
  StartUp.AStoreAnotherProgramHoldsIsSaidAndOpensOnceItIsClosed 10
  KilledWriter 10
  SyncPushReliabilityTest 9
  SaleAdjustmentGeometryTest 9
  ReturnDialogGeometryTest 9
  PrinterPaper.FirstPrintAndReprintShareThePaperAndTheQr 9
  ProvisioningRoadTest 8
  ChangeQuantityTest.TheErrorLineMovesNothing 8
  ToastWalkTest.OtherScreensAndDialogs 8
  BuyScansUnderDialogsTest 8
  ScansUnderDialogsTest 7
  PurchaseReturnDialogTest.AStoreMadeReadOnlyIsSaidInTheProgramsWordsUntilRead 7
  PurchaseReturnDialogTest.NothingMovesWhileTypingOrSwitchingModes 7
  StillUnderToastsTest.TheSellingScreensDialogsStayWhereTheyOpened 6
  StartUp.WhatTheStoresOpeningSaysIsInTheErrorLog 6
  ListCountsTest 6
  StatementBody 6
  UsersScreenTest.SearchFindsNameOrUserNameFromPageOne 6
  LoginScreenTest.ThePageShowsNoScrollBarWhenItFits 6
  DeleteAlertTest.RefusedAndThrownOperationsFailAndCloseWithFalse 5
  PickerClicksTest 5
  SummaryAfterSaveTest 5
  CashierDayTest 5
  ScannerKeysTest.AScanHeldUpByABusyWindowIsOneCode 5)

set(sarvo_name)
foreach(entry ${sarvo_test_costs})
  if(sarvo_name)
    set(sarvo_cost_${sarvo_name} ${entry})
    set(sarvo_name)
  else()
    set(sarvo_name ${entry})
  endif()
endforeach()

file(GLOB sarvo_discovered "${SARVO_TESTS_BINARY_DIR}/test_*_tests.cmake")
foreach(file ${sarvo_discovered})
  file(STRINGS "${file}" added REGEX "^add_test\\(\\[=\\[")
  foreach(line ${added})
    if(NOT line MATCHES "^add_test\\(\\[=\\[(.*)\\]=\\]  ")
      continue()
    endif()
    set(test "${CMAKE_MATCH_1}")
    # "Prefix/Suite.Case/parameter  # GetParam() = ..." -> Suite.Case and Suite.
    string(REGEX REPLACE "^[^/.]*/" "" case "${test}")
    string(REGEX REPLACE "[/ ].*$" "" case "${case}")
    string(REGEX REPLACE "\\..*$" "" suite "${case}")
    if(DEFINED sarvo_cost_${case})
      set_tests_properties("${test}" PROPERTIES COST ${sarvo_cost_${case}})
    elseif(DEFINED sarvo_cost_${suite})
      set_tests_properties("${test}" PROPERTIES COST ${sarvo_cost_${suite}})
    endif()
  endforeach()
endforeach()
